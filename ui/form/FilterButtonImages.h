#pragma once
// The pictures of the main form's two filter buttons: a funnel, with a plus
// for the include filter and a minus for the exclude filter, 16 by 16 pixels
// on a transparent background.

#include <QImage>

QImage MakeFilterButtonImage(bool include, qreal devicePixelRatio);
