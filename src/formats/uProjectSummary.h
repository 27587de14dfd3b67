// A summary of a presentation for people and scripts: its notes with
// their keys and picture sizes, objects by kind and by note, deleted objects,
// samples, and the fields of its information record.
#pragma once

#include "model/uDocument.h"

#include <QJsonObject>
#include <QString>

namespace inkora {

// The name of an object kind in summaries ("FreePen", "NoteChange", ...;
// "Kind<n>" for a code the program does not know).
QString ObjectKindName(int kind);

QJsonObject ProjectSummary(const TDocument& doc, const QString& path);

}  // namespace inkora
