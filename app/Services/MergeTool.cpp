#include "Services/MergeTool.h"

namespace {

struct KnownTool {
    MergeTool::Kind kind;
    int code;
    const char* title;
    const char* bundleIdentifier;
};

constexpr KnownTool kKnownTools[] = {
    {MergeTool::Kind::fileMerge, 0, "FileMerge", "com.apple.FileMerge"},
    {MergeTool::Kind::bc, 1, "Beyond Compare", "com.ScooterSoftware.BeyondCompare"},
    {MergeTool::Kind::kaleidoscope, 2, "Kaleidoscope2", "com.blackpixel.kaleidoscope"},
    {MergeTool::Kind::kaleidoscope3, 10, "Kaleidoscope3", "app.kaleidoscope.v3"},
    {MergeTool::Kind::kaleidoscope4, 13, "Kaleidoscope4", "app.kaleidoscope.v4"},
    {MergeTool::Kind::kdiff3Legacy, 3, "KDiff3 (legacy)", "com.yourcompany.kdiff3"},
    {MergeTool::Kind::kdiff3, 11, "KDiff3", "org.kde.KDiff3"},
    {MergeTool::Kind::p4Merge, 4, "P4Merge", "com.perforce.p4merge"},
    {MergeTool::Kind::araxis, 5, "Araxis Merge", "com.araxis.merge"},
    {MergeTool::Kind::diffMerge, 6, "DiffMerge", "com.sourcegear.DiffMerge"},
    {MergeTool::Kind::vsCode, 7, "VSCode", "com.microsoft.VSCode"},
    {MergeTool::Kind::unity3d, 9, "UnityYAMLMerge", "com.unity3d.UnityEditor5.x"},
    {MergeTool::Kind::bbEdit, 12, "BBEdit", "com.barebones.bbedit"},
};

constexpr int kCustomCode = 8;

const KnownTool* known(MergeTool::Kind kind) {
    for (const KnownTool& tool : kKnownTools) {
        if (tool.kind == kind)
            return &tool;
    }
    return nullptr;
}

} // namespace

MergeTool::MergeTool(Kind kind)
    : kind_(kind) {}

MergeTool MergeTool::custom(QString path, QStringList arguments) {
    MergeTool tool(Kind::custom);
    tool.path_ = std::move(path);
    tool.arguments_ = std::move(arguments);
    return tool;
}

MergeTool MergeTool::fromPreferenceIndex(qint64 index, const std::optional<QString>& path,
                                         const std::optional<QStringList>& arguments) {
    if (index == kCustomCode)
        return path && arguments ? custom(*path, *arguments) : MergeTool(Kind::fileMerge);
    for (const KnownTool& tool : kKnownTools) {
        if (tool.code == index)
            return MergeTool(tool.kind);
    }
    return MergeTool(Kind::fileMerge);
}

int MergeTool::preferenceIndex() const {
    if (const KnownTool* tool = known(kind_))
        return tool->code;
    return kCustomCode;
}

QString MergeTool::displayName(const QString& customPath) const {
    if (const KnownTool* tool = known(kind_))
        return QString::fromLatin1(tool->title);
    return QStringLiteral("Custom (") + customPath + QStringLiteral(")");
}

QString MergeTool::bundleIdentifier() const {
    if (const KnownTool* tool = known(kind_))
        return QString::fromLatin1(tool->bundleIdentifier);
    return {};
}
