// SPDX-License-Identifier: GPL-3.0-or-later
// What the screen check (scripts/screen.sh) asks of the X server besides capturing it:
//   vb_xwindow close WINDOW       asks a window to close, as a window manager's close button does
//                                 (WM_DELETE_WINDOW), so that windows without a button of their
//                                 own can be closed with or without a window manager
//   vb_xwindow flat NAME          maps a window titled NAME that never paints anything but its
//                                 background, and keeps it until the process is ended: what a
//                                 window that fails to paint looks like, to show that the check
//                                 finds one
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Reply {
    void operator()(void* p) const { std::free(p); }
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, Reply> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int closeWindow(xcb_connection_t* c, xcb_window_t window)
{
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom(c, "WM_PROTOCOLS");
    e.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    const std::unique_ptr<xcb_generic_error_t, Reply> error(xcb_request_check(c, sent));
    if (error) {
        std::fprintf(stderr, "vb_xwindow: no window 0x%x\n", window);
        return 1;
    }
    return 0;
}

int flatWindow(xcb_connection_t* c, const std::string& name)
{
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {0x203040, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 100, 100, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, std::uint32_t(name.size()),
                        name.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8,
                        std::uint32_t(name.size()), name.data());
    xcb_map_window(c, w);
    xcb_flush(c);
    std::printf("0x%x\n", w);
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c))
        std::free(e);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc != 3 || (command != "close" && command != "flat")) {
        std::fprintf(stderr, "usage: vb_xwindow close WINDOW | flat NAME\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "vb_xwindow: no display\n");
        return 1;
    }
    const int status =
        command == "close" ? closeWindow(c, xcb_window_t(std::strtoul(argv[2], nullptr, 0))) : flatWindow(c, argv[2]);
    xcb_disconnect(c);
    return status;
}
