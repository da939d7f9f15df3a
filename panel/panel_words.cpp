/*
 * Keeps one process-wide set of panel texts, with a flag that lets debug builds catch a read
 * before the first set.
 */
#include "panel/panel_words.h"

#include <QtGlobal>

namespace led {

namespace {

PanelWords g_words;
bool g_set = false;

}  // namespace

void SetPanelWords(const PanelWords& words)
{
    g_words = words;
    g_set = true;
}

const PanelWords& UsedPanelWords()
{
    Q_ASSERT(g_set);
    return g_words;
}

}  // namespace led
