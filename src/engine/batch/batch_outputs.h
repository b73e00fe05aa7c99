#pragma once

#include "engine/base/output_format.h"

#include <QString>
#include <QStringList>

// Where a batch writes each photo: the folder, "/", the name part and the
// source's file name with the output format's suffix (".jpg" by default) in
// place of its extension, whatever the source's format. Two sources with the same file name get distinct
// outputs (" (2)", " (3)"... before the extension, later ones numbered), and
// an output that would be one of the sources themselves is reported, so the
// batch can refuse to start rather than overwrite a photo it reads.
struct BatchOutputs {
    // The names each output is claimed from (run_batch): one per source, in
    // the sources' order, not yet numbered.
    QStringList wanted;
    // The names they take in a folder that holds none of them.
    QStringList outputs;
    QString clash_source; // the source an output would overwrite, if any
    QString clash_output;

    bool clashes() const { return !clash_source.isEmpty(); }
};

BatchOutputs
plan_batch_outputs(const QString& folder, const QString& name_part, const QStringList& sources,
                   const Function::OutputFormat& format = Function::default_output_format());
