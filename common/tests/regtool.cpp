// Test helper: runs one registry primitive in its own process.
//   skelder-regtool create KEY | save KEY NAME VALUE TYPE | load KEY NAME
#include "common/modRegistry.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("create")) {
        skelder::CreateRegKey(args[1], skelder::RegRoot::CurrentUser);
        return 0;
    }
    if (args.size() == 5 && args[0] == QLatin1String("save")) {
        skelder::SaveRegSetting(args[1], args[2], args[3],
                                static_cast<skelder::RegType>(args[4].toInt()));
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("load")) {
        std::fputs(skelder::LoadRegSetting(args[1], args[2]).toUtf8().constData(), stdout);
        return 0;
    }
    std::fputs("usage: skelder-regtool create KEY | save KEY NAME VALUE TYPE | load KEY NAME\n",
               stderr);
    return 2;
}
