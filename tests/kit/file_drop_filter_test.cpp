#include "kit/file_drop_filter.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace pelvanox;

namespace {

using Paths = QList<QByteArray>;

struct Drops {
    std::vector<Paths> calls;
    QObject connections; // ends the connection before the records go
    explicit Drops(FileDropFilter& receiver)
    {
        QObject::connect(&receiver, &FileDropFilter::filesDropped, &connections,
            [this](const Paths& paths) { calls.push_back(paths); });
    }
};

// File URLs as a file manager writes them: the path's bytes percent-encoded, whatever they are.
QUrl fileUrl(const QByteArray& path) { return QUrl::fromEncoded("file://" + path.toPercentEncoding("/")); }

std::unique_ptr<QMimeData> filesData(const Paths& paths, const QList<QUrl>& extra = {})
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QByteArray& p : paths) urls.append(fileUrl(p));
    urls.append(extra);
    data->setUrls(urls);
    return data;
}

// The application delivers a drop only to the widget that accepted the drag's enter event, as a real drag
// from the desktop does: enter first, then the drop (or a leave, which ends the drag without one).
bool sendEnter(QWidget& owner, const QMimeData& data)
{
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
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
    if (!sendEnter(owner, data)) return false;
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, dropped ? dropped : &data, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(&owner, &event);
    return true;
}

TEST(FileDropFilter, ActiveDecidesWhetherTheOwnerAcceptsDrops)
{
    QWidget owner;
    FileDropFilter receiver(&owner);
    EXPECT_FALSE(owner.acceptDrops());
    receiver.setActive(true);
    EXPECT_TRUE(owner.acceptDrops());
    const auto data = filesData({"/tmp/a.txd"});
    EXPECT_TRUE(dragEnter(owner, *data));
    receiver.setActive(false);
    EXPECT_FALSE(owner.acceptDrops());
    EXPECT_FALSE(dragEnter(owner, *data));
}

TEST(FileDropFilter, ReportsEveryFileOfADropInOrderAndWhole)
{
    QWidget owner;
    FileDropFilter receiver(&owner);
    receiver.setActive(true);
    Drops drops(receiver);
    // Longer than the 254 characters an old shell buffer held.
    const QByteArray longPath = "/tmp/" + QByteArray(300, 'n') + ".txd";
    // UTF-8, a byte that is not UTF-8 (Latin-1 e acute), and the characters a URL encodes.
    const Paths paths{"/tmp/z first.txd", longPath, "/tmp/\xC3\xA4/b.txd", "/tmp/caf\xE9.txd", "/tmp/50%#?.txd"};
    const auto data = filesData(paths, {QUrl(QStringLiteral("https://example.org/remote.txd"))});
    drop(owner, *data);
    ASSERT_EQ(drops.calls.size(), 1u);
    EXPECT_EQ(drops.calls[0], paths);
    EXPECT_EQ(drops.calls[0][1].size(), longPath.size());
    EXPECT_EQ(receiver.droppedFiles(), paths);
}

TEST(FileDropFilter, TheListHoldsOnlyTheLatestDrop)
{
    QWidget owner;
    FileDropFilter receiver(&owner);
    receiver.setActive(true);
    Drops drops(receiver);
    drop(owner, *filesData({"/a", "/b"}));
    drop(owner, *filesData({"/c"}));
    ASSERT_EQ(drops.calls.size(), 2u);
    EXPECT_EQ(drops.calls[1], Paths{"/c"});
    EXPECT_EQ(receiver.droppedFiles(), Paths{"/c"});
}

TEST(FileDropFilter, ADropWithoutFilesClearsTheListAndCallsNothing)
{
    QWidget owner;
    FileDropFilter receiver(&owner);
    receiver.setActive(true);
    Drops drops(receiver);
    drop(owner, *filesData({"/a"}));

    QMimeData text;
    text.setText(QStringLiteral("/not/a/file/drop"));
    EXPECT_FALSE(drop(owner, text));
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/x.txd"))});
    EXPECT_FALSE(drop(owner, remote));
    EXPECT_EQ(receiver.droppedFiles(), Paths{"/a"});

    // A drop whose data carries no file once it arrives.
    EXPECT_TRUE(drop(owner, *filesData({"/b"}), &remote));
    EXPECT_EQ(drops.calls.size(), 1u);
    EXPECT_TRUE(receiver.droppedFiles().isEmpty());
}

TEST(FileDropFilter, InactiveOrGoneReceiversDeliverNothing)
{
    QWidget owner;
    int calls = 0;
    {
        FileDropFilter receiver(&owner);
        QObject::connect(&receiver, &FileDropFilter::filesDropped, &owner, [&] { ++calls; });
        EXPECT_FALSE(drop(owner, *filesData({"/a"})));
        EXPECT_EQ(calls, 0);
        receiver.setActive(true);
    }
    // The receiver has removed itself from the owner.
    EXPECT_FALSE(owner.acceptDrops());
    owner.setAcceptDrops(true);
    drop(owner, *filesData({"/a"}));
    EXPECT_EQ(calls, 0);

    FileDropFilter orphan(nullptr);
    orphan.setActive(true);
    EXPECT_TRUE(orphan.isActive());
}

TEST(FileDropFilter, ASlotMayDestroyTheFilterWhileTheDropRuns)
{
    QWidget owner;
    auto* receiver = new FileDropFilter(&owner);
    receiver->setActive(true);
    Paths got;
    QObject::connect(receiver, &FileDropFilter::filesDropped, &owner, [&](const Paths& paths) {
        delete receiver;
        got = paths;
    });
    EXPECT_TRUE(drop(owner, *filesData({"/a", "/b"})));
    EXPECT_EQ(got, (Paths{"/a", "/b"}));
    EXPECT_FALSE(owner.acceptDrops());
}

TEST(FileDropFilter, DiesWithItsOwner)
{
    auto owner = std::make_unique<QWidget>();
    QPointer<FileDropFilter> receiver = new FileDropFilter(owner.get());
    receiver->setActive(true);
    owner.reset();
    EXPECT_TRUE(receiver.isNull());
}

} // namespace
