/*
 * Converts between UTF-8 byte strings and QString, in both directions.
 */
#include "ui/controls/TextBytes.h"

QString TextFromBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string BytesFromText(const QString& text)
{
    return text.toStdString();
}
