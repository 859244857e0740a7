// Toolbar pictures: a part button shows the part's own picture (the part
// made by the catalogue, drawn through the drawing layer into a small
// image) unless the part has a button picture of its own
// (resources/icons/part-<Add command id>.pic: parts too tall or too long to
// read when scaled down whole); standard actions take the desktop's icon
// theme and fall back to our own pictures (resources/icons/<theme name>.pic).
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The icon of an Add command's part: its own button picture, else the part
// drawn; null when there is neither.
QIcon PartIcon(int addCommandId);
// The part's picture as drawn (white background), before scaling.
QImage RenderPartPicture(int addCommandId);
// The picture as 32-bit ARGB with its white pixels made transparent (the
// ground of a part's or a unit's picture).
QImage WhiteToTransparent(const QImage& image);
// Our own picture for a theme icon name; null when there is none.
QIcon FallbackIcon(const QString& themeName);
// The icon of a toolbar command: its row's theme icon (or our picture for
// it), else the picture of the part it adds (a category button shows its
// part from the toolbar layouts).
QIcon CommandIcon(int commandId);
