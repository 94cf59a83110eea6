/*
 * Tests TZEB_dragdrop, which makes its owner widget accept dragged files while it is active and
 * reports a drop through onfilesdropped. The helpers build file URLs and send them as Qt events,
 * an enter first and a drop only if the enter was accepted. Drops records the reports, and the
 * tests compare them with names(), the list kept from the latest drop. Both orders of destruction
 * are covered, receiver first and owner first.
 */
#include "kit/ZEB_dragdrop.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace pelvanox;

namespace {

// Keeps a copy of every report. The handler points at this object, so it must live for as long as
// drops are sent.
struct Drops {
    std::vector<std::pair<int, QStringList>> calls;
    explicit Drops(TZEB_dragdrop& receiver)
    {
        receiver.onfilesdropped = [this](int n, const QStringList& list) { calls.emplace_back(n, list); };
    }
};

// The paths come first and extra after them; extra is for URLs that are not local files.
std::unique_ptr<QMimeData> filesData(const QStringList& paths, const QList<QUrl>& extra = {})
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    urls.append(extra);
    data->setUrls(urls);
    return data;
}

// The application delivers a drop only to the widget that accepted the drag's enter event, as a real drag
// from the desktop does: enter first, then the drop (or a leave, which ends the drag without one).
bool sendEnter(QWidget& owner, const QMimeData& data)
{
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event starts out ignored, so a result of true means that something really accepted it.
    event.ignore();
    QApplication::sendEvent(&owner, &event);
    return event.isAccepted();
}

// Whether the owner takes a drag of `data`.
bool dragEnter(QWidget& owner, const QMimeData& data)
{
    const bool accepted = sendEnter(owner, data);
    if (accepted) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(&owner, &leave);
    }
    return accepted;
}

// Drags `data` over the owner and, if the owner takes it, drops `dropped` (normally the same data).
bool drop(QWidget& owner, const QMimeData& data, const QMimeData* dropped = nullptr)
{
    // The result tells only whether the enter was accepted, not whether files were reported.
    if (!sendEnter(owner, data)) return false;
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, dropped ? dropped : &data, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(&owner, &event);
    return true;
}

TEST(TZEB_dragdrop, ActiveDecidesWhetherTheOwnerAcceptsDrops)
{
    QWidget owner;
    TZEB_dragdrop receiver(&owner);
    EXPECT_FALSE(receiver.active());
    EXPECT_FALSE(owner.acceptDrops());
    receiver.setActive(true);
    EXPECT_TRUE(owner.acceptDrops());
    const auto data = filesData({QStringLiteral("/tmp/a.txd")});
    EXPECT_TRUE(dragEnter(owner, *data));
    receiver.setActive(false);
    EXPECT_FALSE(owner.acceptDrops());
    EXPECT_FALSE(dragEnter(owner, *data));
}

TEST(TZEB_dragdrop, ReportsEveryFileOfADropInOrderAndWhole)
{
    QWidget owner;
    TZEB_dragdrop receiver(&owner);
    receiver.setActive(true);
    Drops drops(receiver);
    // Longer than the 254 characters an old shell buffer held.
    const QString longPath = QStringLiteral("/tmp/") + QString(300, QLatin1Char('n')) + QStringLiteral(".txd");
    // The paths are not in alphabetical order, so a sorted list would fail. They also cover a
    // blank, a very long name and a letter outside ASCII.
    const QStringList paths{QStringLiteral("/tmp/z first.txd"), longPath, QStringLiteral("/tmp/ä/b.txd")};
    // Four URLs go in, but the remote one is not a local file, so the report must say 3.
    const auto data = filesData(paths, {QUrl(QStringLiteral("https://example.org/remote.txd"))});
    drop(owner, *data);
    ASSERT_EQ(drops.calls.size(), 1u);
    EXPECT_EQ(drops.calls[0].first, 3);
    EXPECT_EQ(drops.calls[0].second, paths);
    EXPECT_EQ(drops.calls[0].second[1].size(), longPath.size());
    EXPECT_EQ(receiver.names(), paths);
}

TEST(TZEB_dragdrop, TheListHoldsOnlyTheLatestDrop)
{
    QWidget owner;
    TZEB_dragdrop receiver(&owner);
    receiver.setActive(true);
    Drops drops(receiver);
    // The temporary data lives until the end of the statement and so outlasts the whole drop.
    drop(owner, *filesData({QStringLiteral("/a"), QStringLiteral("/b")}));
    drop(owner, *filesData({QStringLiteral("/c")}));
    ASSERT_EQ(drops.calls.size(), 2u);
    EXPECT_EQ(drops.calls[1], std::make_pair(1, QStringList{QStringLiteral("/c")}));
    EXPECT_EQ(receiver.names(), QStringList{QStringLiteral("/c")});
}

TEST(TZEB_dragdrop, ADropWithoutFilesClearsTheListAndCallsNothing)
{
    QWidget owner;
    TZEB_dragdrop receiver(&owner);
    receiver.setActive(true);
    Drops drops(receiver);
    drop(owner, *filesData({QStringLiteral("/a")}));

    QMimeData text;
    text.setText(QStringLiteral("/not/a/file/drop"));
    EXPECT_FALSE(drop(owner, text));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/x.txd"))});
    EXPECT_FALSE(drop(owner, remote));
    // A refused drag never gets as far as the drop, so the list still holds the files from before.
    EXPECT_EQ(receiver.names(), QStringList{QStringLiteral("/a")});

    // A drop whose data carries no file once it arrives.
    EXPECT_TRUE(drop(owner, *filesData({QStringLiteral("/b")}), &remote));
    EXPECT_EQ(drops.calls.size(), 1u);
    EXPECT_TRUE(receiver.names().isEmpty());
}

TEST(TZEB_dragdrop, InactiveOrGoneReceiversDeliverNothing)
{
    QWidget owner;
    int calls = 0;
    {
        TZEB_dragdrop receiver(&owner);
        receiver.onfilesdropped = [&](int, const QStringList&) { ++calls; };
        EXPECT_FALSE(drop(owner, *filesData({QStringLiteral("/a")})));
        EXPECT_EQ(calls, 0);
        receiver.setActive(true);
    }
    // The receiver has removed itself from the owner.
    EXPECT_FALSE(owner.acceptDrops());
    // Switched on by hand, so the widget's flag no longer blocks the drag and anything the
    // receiver had left on the owner would be reached.
    owner.setAcceptDrops(true);
    drop(owner, *filesData({QStringLiteral("/a")}));
    EXPECT_EQ(calls, 0);

    // With no owner there is no widget to switch, yet the active state is still kept.
    TZEB_dragdrop orphan(nullptr);
    orphan.setActive(true);
    EXPECT_TRUE(orphan.active());
}

TEST(TZEB_dragdrop, DiesWithItsOwner)
{
    auto owner = std::make_unique<QWidget>();
    // Nothing deletes the receiver directly: it goes as a child of the owner, and QPointer turns
    // null when that happens.
    QPointer<TZEB_dragdrop> receiver = new TZEB_dragdrop(owner.get());
    receiver->setActive(true);
    owner.reset();
    EXPECT_TRUE(receiver.isNull());
}

} // namespace
