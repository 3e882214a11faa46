// SPDX-License-Identifier: GPL-3.0-or-later
#include "localsite.h"

#include <QTcpSocket>
#include <QUrl>

LocalSite::LocalSite()
{
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString LocalSite::address(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void LocalSite::addPage(const QByteArray& path, const QString& title)
{
    pages_.insert(path, title);
}

QString LocalSite::titleFor(const QByteArray& target) const
{
    const QByteArray wiki = "/wiki/";
    if (target == wiki)
        return mainPageTitle();
    if (target.startsWith(wiki)) {
        const QByteArray segment = target.mid(wiki.size());
        // Tested before unescaping, so "AC%2FDC" is the article "AC/DC", while a bare "AC/DC" is a
        // missing page.
        if (segment.contains('/') || segment.contains('?'))
            return missingPageTitle();
        return articleTitle(QUrl::fromPercentEncoding(segment).replace(QLatin1Char('_'), QLatin1Char(' ')));
    }
    return pages_.value(target, missingPageTitle());
}

void LocalSite::answer(QTcpSocket* socket)
{
    // One request per connection: its head is read whole, then answered and the connection
    // closed.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    // A head may arrive in pieces; what has come so far stays on the socket until the blank line
    // is there.
    socket->setProperty("head", head);
    if (!head.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // value() gives an empty target for a malformed request line, which gets the missing page.
    const QByteArray target = requestLine.value(1);
    QByteArray status = "200 OK";
    QByteArray body;
    if (target == "/favicon.ico") {
        status = "404 Not Found";
    } else {
        requests_.append(target);
        const QString title = titleFor(target).toHtmlEscaped();
        body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title.toUtf8()
            + "</title></head><body><h1>" + title.toUtf8() + "</h1></body></html>";
    }
    socket->write("HTTP/1.1 " + status
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store"
                    "\r\nConnection: close\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Closes after the pending bytes are written; the socket then deletes itself.
    socket->disconnectFromHost();
}
