/*
 * Keeps registry-style keys in QSettings stores of the current user: organisation and application
 * pick the store, the rest of the key name a group in it. CreateRegKey makes the store's file, and
 * RegKey::Open gives an open key only once that file exists, so creation has to come before the
 * first save. SaveRegSetting and LoadRegSetting each open, use and close a key; WriteRegValue and
 * ReadRegValue work on one the caller holds open.
 */
#include "common/modRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace skelder {
namespace {

struct KeyPath
{
    QString organisation;
    QString application;
    QString group;
    bool valid = false;
};

// "Software\Org\App\Group" -> organisation, application and the group path below it.
KeyPath splitKeyName(const QString& keyName)
{
    // Software\Org\App\A\B gives organisation Org, application App and group A/B; doubled, leading
    // and trailing backslashes vanish with the empty parts.
    QStringList parts = keyName.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() &&
        parts.first().compare(QStringLiteral("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    KeyPath path;
    if (parts.size() < 2)
        return path;
    path.organisation = parts.takeFirst();
    path.application = parts.takeFirst();
    path.group = parts.join(QLatin1Char('/'));
    path.valid = true;
    return path;
}

std::unique_ptr<QSettings> settingsFor(const KeyPath& path)
{
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                path.organisation, path.application);
    // The group stays open on the returned object, so value names are relative to it.
    if (!path.group.isEmpty())
        settings->beginGroup(path.group);
    return settings;
}

} // namespace

QString SettingsFileOf(const QString& keyName)
{
    const KeyPath path = splitKeyName(keyName);
    return path.valid ? settingsFor(path)->fileName() : QString();
}

// Defaulted here rather than in the header, where QSettings is only declared and unique_ptr could
// not delete it.
RegKey::RegKey() = default;
RegKey::~RegKey() = default;
RegKey::RegKey(RegKey&&) noexcept = default;
RegKey& RegKey::operator=(RegKey&&) noexcept = default;

RegKey RegKey::Open(const QString& keyName)
{
    RegKey key;
    const KeyPath path = splitKeyName(keyName);
    if (!path.valid)
        return key;
    auto settings = settingsFor(path);
    // A key exists once its store was created.
    if (!QFileInfo::exists(settings->fileName()))
        return key;
    key.m_settings = std::move(settings);
    return key;
}

void RegKey::Close()
{
    if (m_settings)
        m_settings->sync();
    m_settings.reset();
}

void CreateRegKey(const QString& keyName, RegRoot)
{
    const KeyPath path = splitKeyName(keyName);
    if (!path.valid)
        return;
    const auto settings = settingsFor(path);
    const QString fileName = settings->fileName();
    // Opening with WriteOnly would empty an existing store, so one that is there is left alone.
    if (QFileInfo::exists(fileName))
        return;
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.close();
}

RegResult WriteRegValue(RegKey& key, const QString& valueName, RegType valueType,
                        const QVariant& value)
{
    if (!key.IsOpen())
        return RegResult::InvalidHandle;
    switch (valueType) {
    case RegType::String: {
        // A value that is there already is not written again: the store is rewritten whole,
        // and safely, each time, which a run that saves its settings would pay for every value.
        const QVariant stored = key.Settings()->value(valueName);
        // The type is compared too: a missing value also reads as empty text, and without that
        // check an empty string would never be stored for it.
        if (stored.typeId() == QMetaType::QString && stored.toString() == value.toString())
            return RegResult::Success;
        key.Settings()->setValue(valueName, value.toString());
        break;
    }
    case RegType::Number:
        // Cut to 32 bits: 4294967295 is stored as -1.
        key.Settings()->setValue(valueName, static_cast<qint32>(value.toLongLong()));
        break;
    default:
        return RegResult::Success;
    }
    // Written out at once, so that status() can tell whether the store took it.
    key.Settings()->sync();
    return key.Settings()->status() == QSettings::NoError ? RegResult::Success
                                                          : RegResult::InvalidHandle;
}

// For a key never created, Open gives a closed key and nothing is saved.
void SaveRegSetting(const QString& keyName, const QString& valueName, const QVariant& value,
                    RegType valueType)
{
    RegKey key = RegKey::Open(keyName);
    WriteRegValue(key, valueName, valueType, value);
    key.Close();
}

// The value is assigned only on Success, which LoadRegSetting relies on to notice a failure.
RegResult ReadRegValue(RegKey& key, const QString& valueName, QVariant& value)
{
    if (!key.IsOpen())
        return RegResult::InvalidHandle;
    const QVariant stored = key.Settings()->value(valueName);
    if (!stored.isValid())
        return RegResult::FileNotFound;
    switch (stored.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        value = stored;
        return RegResult::Success;
    default:
        return RegResult::Unsupported;
    }
}

QString LoadRegSetting(const QString& keyName, const QString& valueName)
{
    RegKey key = RegKey::Open(keyName);
    QVariant value;
    ReadRegValue(key, valueName, value);
    key.Close();
    return value.isValid() ? value.toString() : QString();
}

} // namespace skelder
