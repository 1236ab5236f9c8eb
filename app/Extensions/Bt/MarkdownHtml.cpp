#include "Extensions/Bt/MarkdownHtml.h"

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/BtRecord.h"
#include "bt.h"

GitResult<QString> renderMarkdownToHtml(const QString& markdown) {
    const QByteArray text = markdown.toUtf8();
    const GitResult<OwnedBtHtml> html = fillBt<OwnedBtHtml>(bt_md_to_html, text.constData());
    if (!html)
        return gitFailure(html.error());
    if (!**html)
        return gitFailure(
            ResultError::parseError(QStringLiteral("bt_md_to_html returned null html pointer")));
    return QString::fromUtf8(**html);
}
