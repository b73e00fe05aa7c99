// Writes the hostile HEIF grids of heif_grid_fixture.h into a folder, to
// measure what each costs and as seeds for the HEIF fuzzer (its corpus
// holds those that are new and under 200 KB):
//
//   build/tests/make_heif_grids /tmp/grids
#include "heif_grid_fixture.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_heif_grids FOLDER\n");
        return 2;
    }
    for (const qm_fixture::HostileGrid& c : qm_fixture::hostile_heif_grids()) {
        const QString name = QString::fromLocal8Bit(argv[1]) + u'/' +
            QString::fromLatin1(c.name).replace(u'_', u'-') +
            (c.grid.av1 ? QStringLiteral(".avif") : QStringLiteral(".heic"));
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly) || f.write(qm_fixture::make_heif_grid(c.grid)) < 0) {
            std::fprintf(stderr, "make_heif_grids: cannot write %s\n", qPrintable(name));
            return 1;
        }
        std::printf("%s\n", qPrintable(name));
    }
    return 0;
}
