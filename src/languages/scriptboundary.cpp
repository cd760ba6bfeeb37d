/*
 * Looks up the font family from the run's script on each call.
 */
#include "languages/scriptboundary.h"

#include "languages/languageengine.h"

QString ScriptBoundary::fontFamily() const
{
    return LanguageEngine::fontFamilyForScript(m_script);
}

#include "moc_scriptboundary.cpp"
