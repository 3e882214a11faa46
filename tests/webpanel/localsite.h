// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

// A small web site on 127.0.0.1 for the web panel's tests. It serves the pages added to it,
// each an HTML page with its title, and an encyclopedia under /wiki/: "/wiki/" alone is the
// main page, and "/wiki/" followed by one path segment is the article whose title is that
// segment unescaped, "_" read as a space. A second "/" or a query is no article. Every
// request's target is recorded as it arrived on the wire.
// Unlike the update check's ScriptedServer (one script per connection, in order, on its own
// thread), it answers whatever the browser asks for, over any number of connections at once,
// on the test's event loop while the browser process loads the page.
class LocalSite : public QObject {
public:
    LocalSite();

    // "http://127.0.0.1:<port>" followed by the path.
    QString address(const QString& path = QString()) const;
    void addPage(const QByteArray& path, const QString& title);

    // The targets of the requests so far, in order; the browser's icon requests left out.
    const QList<QByteArray>& requests() const { return requests_; }

    // The title of the page the site serves for a request target.
    QString titleFor(const QByteArray& target) const;

    static QString articleTitle(const QString& title) { return QStringLiteral("Статья «%1»").arg(title); }
    static QString mainPageTitle() { return QStringLiteral("Заглавная страница"); }
    static QString missingPageTitle() { return QStringLiteral("Нет такой страницы"); }

private:
    void answer(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QByteArray, QString> pages_;
    QList<QByteArray> requests_;
};
