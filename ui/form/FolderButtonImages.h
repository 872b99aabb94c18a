#pragma once
// The pictures of the folder pages' buttons, drawn at the screen's scale: an
// arrow up, an arrow down, a plus, a minus and a cross, 16 by 16 pixels on the
// black that the image button shows as transparent.

#include <QImage>

enum class ClFolderButton { MoveUp, MoveDown, Add, Remove, Clear };

QImage MakeFolderButtonImage(ClFolderButton kind, qreal devicePixelRatio);
