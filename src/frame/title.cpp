/*
 * Cuts the title out of the path's raw bytes and decodes it from the locale's encoding only after
 * the limit, the last slash and the first point are applied.
 */
#include "frame/title.h"

#include <array>
#include <unistd.h>

namespace serie::frame {
namespace {

constexpr qsizetype kMaxPathLength = 255;

} // namespace

QByteArray fileNameOfPath(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QString applicationTitleFromPath(const QByteArray& path)
{
    QByteArray name = fileNameOfPath(path.left(kMaxPathLength));
    if (const qsizetype point = name.indexOf('.'); point >= 0)
        name.truncate(point);
    QString title = QString::fromLocal8Bit(name);
    if (title.isEmpty())
        return title;
    // The first character may be a surrogate pair; it keeps its case whole.
    const qsizetype firstLength = title.front().isHighSurrogate() && title.size() > 1 ? 2 : 1;
    return title.left(firstLength) + title.mid(firstLength).toLower();
}

QByteArray executablePath()
{
    std::array<char, 4096> buffer {};
    // readlink writes no closing null, so the length bounds the bytes.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0)
        return {};
    QByteArray path(buffer.data(), length);
    static constexpr char kDeleted[] = " (deleted)";
    // The suffix goes before the cut to 255 bytes, which could leave part of it; sizeof counts the
    // closing null, so 11 - 1 = 10 bytes go.
    if (path.endsWith(kDeleted))
        path.chop(sizeof kDeleted - 1);
    return path.left(kMaxPathLength);
}

} // namespace serie::frame
