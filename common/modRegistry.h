#pragma once

#include "common/SkelderCommonExport.h"

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace skelder {

// The root keys the programs use; only the current user's root exists here.
enum class RegRoot { CurrentUser };
inline constexpr RegRoot HKEY_CURRENT_USER = RegRoot::CurrentUser;

// Value types.
inline constexpr int REG_SZ = 1;
inline constexpr int REG_DWORD = 4;

// Result codes.
inline constexpr int ERROR_SUCCESS = 0;
inline constexpr int ERROR_FILE_NOT_FOUND = 2;
inline constexpr int ERROR_INVALID_HANDLE = 6;

/**
 * An open registry key. A key name "Software\Org\App[\Group...]" maps onto the QSettings store
 * of organisation Org and application App, inside the group Group.
 */
class SKCOMMON_EXPORT RegKey
{
public:
    RegKey();
    ~RegKey();
    RegKey(RegKey&&) noexcept;
    RegKey& operator=(RegKey&&) noexcept;

    /** Opens an existing key; an invalid handle when the key was never created. */
    static RegKey Open(const QString& keyName);
    bool IsOpen() const { return static_cast<bool>(m_settings); }
    QSettings* Settings() const { return m_settings.get(); }
    void Close();

private:
    std::unique_ptr<QSettings> m_settings;
};

SKCOMMON_EXPORT void CreateRegKey(const QString& keyName, RegRoot root);
SKCOMMON_EXPORT void SaveRegSetting(const QString& keyName, const QString& valueName,
                                    const QVariant& value, int valueType);
SKCOMMON_EXPORT int WriteRegValue(RegKey& key, const QString& valueName, int valueType,
                                  const QVariant& value);
SKCOMMON_EXPORT QString LoadRegSetting(const QString& keyName, const QString& valueName);
SKCOMMON_EXPORT int ReadRegValue(RegKey& key, const QString& valueName, QVariant& value);

} // namespace skelder
