/*
 * Orders widgets back to front by asking the X server. Each window is climbed, via query-tree
 * requests, to its ancestor directly under the root. The windows are then sorted by that
 * ancestor's index in the root's child list, which X returns bottom to top. A round's requests all
 * go out before its replies are read, so each level of climbing costs one round trip. Without an X
 * connection, or when no tree could be read, the windows are sorted by the stays-on-top flag and
 * Qt's creation order instead.
 */
#include "platform/WindowStack.h"

#include "platform/X11Display.h"

#include <QGuiApplication>
#include <QHash>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace zumbly::WindowStack {

namespace {

// Parent and, for the root, its children bottom to top. The requests for
// all windows go out before any reply is awaited.
struct Tree {
    xcb_window_t root = 0;
    xcb_window_t parent = 0;
    QList<xcb_window_t> children;
    bool ok = false;
};

// Replies are read in cookie order, so trees[i] belongs to windows[i]; a failed request leaves
// that entry with ok false.
QList<Tree> queryTrees(xcb_connection_t* c, const QList<xcb_window_t>& windows, bool withChildren)
{
    QList<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (xcb_window_t w : windows)
        cookies << xcb_query_tree(c, w);
    QList<Tree> trees;
    trees.reserve(windows.size());
    for (const auto& cookie : cookies) {
        Tree t;
        if (xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, cookie, nullptr)) {
            t.ok = true;
            t.root = r->root;
            t.parent = r->parent;
            if (withChildren) {
                const xcb_window_t* kids = xcb_query_tree_children(r);
                t.children = QList<xcb_window_t>(kids, kids + xcb_query_tree_children_length(r));
            }
            std::free(r);
        }
        trees << t;
    }
    return trees;
}

QList<QWidget*> byQtOrder(QList<QWidget*> windows)
{
    const QWindowList created = QGuiApplication::topLevelWindows();
    const auto rank = [&](QWidget* w) {
        const bool onTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Pairs compare the flag first, so stay-on-top windows sort after all the others; a window
        // Qt doesn't list ranks -1 and goes first within its group.
        return std::pair(onTop, created.indexOf(w->windowHandle()));
    };
    std::stable_sort(windows.begin(), windows.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    return windows;
}

} // namespace

QList<QWidget*> backToFront(QList<QWidget*> windows)
{
    xcb_connection_t* c = X11Display::connection();
    if (!c)
        return byQtOrder(windows);
    if (windows.size() < 2)
        return windows;

    // Walk each window up to its ancestor directly under the root (a window
    // manager may have put it into a frame, or a frame inside a frame).
    QList<xcb_window_t> current;
    for (QWidget* w : windows)
        current << static_cast<xcb_window_t>(w->winId());
    QList<xcb_window_t> top(current.size(), 0);
    xcb_window_t root = 0;
    // At most eight levels are climbed; a window still unresolved after that keeps top 0 and sorts
    // as unknown.
    for (int depth = 0; depth < 8; ++depth) {
        QList<int> open;
        QList<xcb_window_t> asked;
        for (int i = 0; i < current.size(); ++i) {
            if (!top[i] && current[i]) {
                open << i;
                asked << current[i];
            }
        }
        if (open.isEmpty())
            break;
        const QList<Tree> trees = queryTrees(c, asked, false);
        for (int k = 0; k < open.size(); ++k) {
            const Tree& t = trees[k];
            const int i = open[k];
            if (!t.ok) {
                // A failed query ends this window's climb: current 0 keeps it out of later rounds
                // and leaves its place unknown.
                current[i] = 0;
                continue;
            }
            root = t.root;
            if (t.parent == t.root || t.parent == 0)
                top[i] = asked[k];
            else
                current[i] = t.parent;
        }
    }
    if (!root)
        return byQtOrder(windows);
    const QList<Tree> rootTree = queryTrees(c, {root}, true);
    QHash<xcb_window_t, int> position;
    // The index in the root's children is the stacking rank, 0 lowest.
    for (int i = 0; i < rootTree.first().children.size(); ++i)
        position.insert(rootTree.first().children[i], i);

    QList<int> order(windows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Windows whose place is unknown go first (under the others).
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return position.value(top[a], -1) < position.value(top[b], -1); });
    QList<QWidget*> sorted;
    for (int i : order)
        sorted << windows[i];
    return sorted;
}

} // namespace zumbly::WindowStack
