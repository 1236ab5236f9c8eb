/*
 * Collects indexes into the lines of the view's diff node, has copyPatchDiff cut a smaller diff
 * from them and prints that with unifiedDiffString. Each stage can come back empty, which ends the
 * copy.
 */
#include "UI/Diff/CopyAsPatch.h"

#include <QClipboard>
#include <QGuiApplication>

#include "Models/Diff/CharRange.h"
#include "Models/Diff/PartialDiff.h"
#include "Models/Diff/UnifiedDiffExport.h"
#include "UI/Diff/CommitDiffTextView.h"

namespace CopyAsPatch {

std::optional<QString> patchText(const DiffTextView& view) {
    const std::shared_ptr<const VisualPatch>& patch = view.visualPatch();
    if (!patch || !patch->visualDiff.node)
        return std::nullopt;
    std::vector<int64_t> lines;
    // A commit view names its own lines, so a hovered hunk counts without selected text. When it
    // names none, the text cursor is not tried instead.
    if (const auto* commitView = dynamic_cast<const CommitDiffTextView*>(&view)) {
        std::optional<std::vector<int64_t>> selected = commitView->selectedLineIndexes();
        if (!selected)
            return std::nullopt;
        lines = std::move(*selected);
    } else {
        const QTextCursor cursor = view.textCursor();
        // A bare caret has equal start and end, so it selects nothing.
        if (cursor.selectionEnd() - cursor.selectionStart() < 1)
            return std::nullopt;
        lines = patch->visualDiff.nodeIndexes(CharRange{cursor.selectionStart(), cursor.selectionEnd()});
    }
    const std::shared_ptr<const Diff> partial = copyPatchDiff(*patch->visualDiff.node, lines);
    if (!partial)
        return std::nullopt;
    return unifiedDiffString(*partial);
}

void copy(const DiffTextView& view) {
    const std::optional<QString> text = patchText(view);
    if (text)
        QGuiApplication::clipboard()->setText(*text);
}

} // namespace CopyAsPatch
