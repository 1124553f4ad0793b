#pragma once
// Text as the completing fields compare it: without case, accents (the non-spacing and enclosing
// marks the compatibility decomposition splits off) or character width.
#include <QString>

inline QString orvFoldedForMatching(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            folded.append(c);
    return folded.toCaseFolded();
}
