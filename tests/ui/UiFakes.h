#pragma once

// Stand-ins for the desktop, for the window tests on the Qt back end.

#include "platform/qt/QtPeers.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/WindowFakes.h"
#include "ui/Unit1.h"
#include "vcl/Forms.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <memory>
#include <optional>
#include <string>

// The program's texts are Latin-1.
inline QString Latin1(const std::string &text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline QString Latin1(const char *text) {
    return QString::fromLatin1(text);
}

// Whether `icon` at the picture's size shows exactly that picture.
inline bool SameImage(const QIcon &icon, const QPixmap &picture) {
    return !picture.isNull() &&
           icon.pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
               picture.toImage().convertToFormat(QImage::Format_ARGB32);
}
