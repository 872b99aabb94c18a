/*
 * Reads and writes one named section through a borrowed settings store, turning texts and numbers
 * into QVariant and back. Every call checks the store first, so an unbound section gives defaults,
 * drops writes, lists no indices and fails Sync. Texts are written as QString when UTF-8 and as a
 * byte array otherwise, and ReadString takes either back.
 */
#include "app/ProfileSection.h"

#include "engine/TextHelpers.h"
#include "platform/Utf8Text.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <limits>

QVariant ClProfileSection::Value(const std::string& key) const
{
    return m_store ? m_store->Value(m_section, key) : QVariant();
}

void ClProfileSection::Write(const std::string& key, const QVariant& value)
{
    if (m_store)
        m_store->Write(m_section, key, value);
}

std::string ClProfileSection::ReadString(const std::string& key, const std::string& defaultValue) const
{
    const QVariant value = Value(key);
    // Only text types count: a value stored as a number gives the default.
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QByteArray:
        return value.toByteArray().toStdString();
    default:
        return defaultValue;
    }
}

int ClProfileSection::ReadInt(const std::string& key, int defaultValue) const
{
    const QVariant value = Value(key);
    bool ok = false;
    qlonglong number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        number = value.toLongLong(&ok);
        break;
    // Trimmed and read in base 10, so " 42 " gives 42 and "0x10" the default.
    case QMetaType::QString:
        number = value.toString().trimmed().toLongLong(&ok, 10);
        break;
    default:
        break;
    }
    // A value like "3000000000" parses as a long long but exceeds int, so it gives the default.
    const bool inRange = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    return ok && inRange ? static_cast<int>(number) : defaultValue;
}

void ClProfileSection::WriteString(const std::string& key, const std::string& value)
{
    if (IsUtf8(value))
        Write(key, QString::fromStdString(value));
    else
        Write(key, QByteArray::fromStdString(value));
}

void ClProfileSection::WriteInt(const std::string& key, int value)
{
    Write(key, value);
}

void ClProfileSection::Remove(const std::string& key)
{
    // Writing an invalid value makes the store remove the key and record it for the next save; the
    // check keeps missing keys off that record.
    if (Value(key).isValid())
        Write(key, QVariant());
}

std::vector<int> ClProfileSection::StoredIndices(const std::string& prefix) const
{
    std::vector<int> indices;
    if (!m_store)
        return indices;
    for (const std::string& name : m_store->Keys(m_section)) {
        if (!name.starts_with(prefix))
            continue;
        // Names whose remainder is not an index are skipped.
        if (const auto index = ParseIndex(std::string_view(name).substr(prefix.size())))
            indices.push_back(*index);
    }
    // unique drops only adjacent equal values, so the sort comes first.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

bool ClProfileSection::Sync()
{
    // Save writes every section's recorded values, not this one's alone.
    return m_store && m_store->Save();
}

SettingsFileState ClProfileSection::State() const
{
    // An unbound section reports usable, so IsReadable is true for it.
    return m_store ? m_store->State() : SettingsFileState::usable;
}

std::string ClProfileSection::FileName() const
{
    return m_store ? m_store->FileName() : std::string();
}
