#pragma once

// The help projects a run checks where they stand: found among the paths given, read with the
// name of the file each compiles to, and what their options say the viewer opens.

#include "common/Failure.h"
#include "common/help/HelpDecompiler.h"
#include "common/help/HelpProject.h"

#include <QString>
#include <QStringList>

namespace orvex {

/** A help project checked where it stands, as the file compiled from it will see its files. */
struct ProjectToCheck
{
    QString path;     // the .hhp
    QString folder;   // its folder: the root the compiled file will have
    QString name;     // the .hhp's name in that folder, as the report names it
    QString compiled; // the compiled file it names ("Guide.chm"), by which links find it
    skelder::HelpProject project;
};

/**
 * The .hhp files given: a file as it is, a folder's .hhp files in it and below (decompile
 * folders left out), each folder's in the order of their paths; fails naming a path that is
 * neither, or a folder that holds none.
 */
skelder::Expected<QStringList> FindHelpProjects(const QStringList& paths);

/** The project at path read, with the compiled file's name (the .hhp's own name by default). */
ProjectToCheck ReadProjectToCheck(const QString& path);

/** What a project's options and windows name, as the compiled file's system header would. */
skelder::ChmSystem SystemOfProject(const skelder::HelpProject& project);

/** A [FILES] entry (or an option's file) as a path from the project's folder: "\" taken as
 * "/", "./" dropped. */
QString FilesEntryPath(const QString& written);

} // namespace orvex
