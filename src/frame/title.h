// The application title: the caption of the error box, derived once from the
// running executable's file name.
//
//   applicationTitleFromPath("/opt/SERIE.EXE")   -> "Serie"
//   applicationTitleFromPath("MiCalc.exe")       -> "Micalc"
//   applicationTitleFromPath("/bin/calc.old.exe") -> "calc"
//   applicationTitleFromPath("/usr/bin/serie")   -> "serie"
//
// The path counts as at most 255 bytes; the name is what follows the last
// "/", cut before its first "."; every character after the first is lower-
// cased by Unicode's rules and the first keeps its case.
#pragma once

#include <QByteArray>
#include <QString>

namespace serie::frame {

QString applicationTitleFromPath(const QByteArray& path);

// The full path of the running executable, at most 255 bytes, without the
// " (deleted)" the kernel adds once the file has been replaced (a rebuild
// while the program runs must not change its title).
QByteArray executablePath();

// What follows the last "/" of the path.
QByteArray fileNameOfPath(const QByteArray& path);

} // namespace serie::frame
