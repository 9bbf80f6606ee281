#pragma once

#include "vcl/Classes.h"

#include <QFont>
#include <QString>

// Maps a designed face to installed ones where it is missing, as the program
// asks (TApplication::SubstituteFace).
void AddFaceSubstitute(const TFaceSubstitute &substitute);

// The installed face that stands for a designed family: the family itself
// when it is installed, else its first installed substitute, else the family.
[[nodiscard]] QString InstalledFace(const char *designedFamily);

// The face of a look, its character height in pixels at 96 dpi; an empty
// face or no height is the toolkit's own.
[[nodiscard]] QFont FontFor(const TFontLook &look);
