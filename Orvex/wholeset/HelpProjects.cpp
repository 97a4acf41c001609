// The help projects a run checks: found among the paths given, read, and what they name.

#include "Orvex/wholeset/HelpProjects.h"

#include "Orvex/engine/DecompileFolderName.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace orvex {

// The first path that fails ends the search, and what was found before it is not returned. An
// empty list of paths gives an empty list, not a failure.
skelder::Expected<QStringList> FindHelpProjects(const QStringList& paths)
{
    QStringList found;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isFile()) {
            // A file given by name is taken whatever its extension or folder.
            found << info.absoluteFilePath();
            continue;
        }
        if (!info.isDir())
            return skelder::Fail(QStringLiteral("No such help project: ") + path);
        QStringList inFolder;
        QDirIterator it(info.absoluteFilePath(), {QStringLiteral("*.hhp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString hhp = it.next();
            const QString relative = QDir(info.absoluteFilePath()).relativeFilePath(hhp);
            QStringList folders = relative.split(QLatin1Char('/'));
            folders.removeLast();
            if (std::none_of(folders.begin(), folders.end(), IsDecompileFolderName))
                inFolder << hhp;
        }
        if (inFolder.isEmpty())
            return skelder::Fail(QStringLiteral("No help project (.hhp) in ") + path);
        inFolder.sort();
        found << inFolder;
    }
    // A project given both by name and through its folder stays once, at its first place.
    found.removeDuplicates();
    return found;
}

ProjectToCheck ReadProjectToCheck(const QString& path)
{
    ProjectToCheck checked;
    const QFileInfo info(path);
    checked.path = info.absoluteFilePath();
    checked.folder = info.absolutePath();
    checked.name = info.fileName();
    // A failed read is not reported here: openProject throws on project.readable.
    checked.project = skelder::ReadHelpProject(checked.path);
    // The compiler names the compiled file after the project when the project names none.
    const QString compiled = FilesEntryPath(checked.project.compiledFile);
    // "out\Guide.chm" gives "Guide.chm"; without a slash, lastIndexOf's -1 makes mid(0) keep the
    // whole name.
    checked.compiled = compiled.isEmpty()
                           ? info.completeBaseName() + QStringLiteral(".chm")
                           : compiled.mid(compiled.lastIndexOf(QLatin1Char('/')) + 1);
    return checked;
}

skelder::ChmSystem SystemOfProject(const skelder::HelpProject& project)
{
    skelder::ChmSystem system;
    system.contents = project.contentsFile;
    system.index = project.indexFile;
    system.defaultTopic = project.defaultTopic;
    system.title = project.title;
    // Keep the order and count: checkEntries finds a window's line by the same position in
    // project.windows.
    for (const skelder::ProjectWindow& window : project.windows)
        system.windows.push_back({window.name, window.defaultTopic, window.home});
    return system;
}

QString FilesEntryPath(const QString& written)
{
    QString path = written;
    // This must come first, so that ".\a.htm" is also stripped to "a.htm"; a leading "../" stays.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1String("./")))
        path.remove(0, 2);
    return path;
}

} // namespace orvex
