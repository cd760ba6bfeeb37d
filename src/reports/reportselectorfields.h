#pragma once

#include <QObject>

// The form fields of the selections several reports share: which scenes, episodes, structure
// groups, scene keywords or characters a report covers. Each goes into the class body beside
// a property of the same name; moc expands them like the Q_CLASSINFO lines they stand for.
// A selection belongs to one document, so none of them is kept between reports.

#define QUELDA_REPORT_SCENES_FIELD                                                                 \
    Q_CLASSINFO("sceneNumbers_FieldGroup", "Scenes")                                               \
    Q_CLASSINFO("sceneNumbers_FieldLabel", "Scenes to include in the report")                      \
    Q_CLASSINFO("sceneNumbers_FieldEditor", "MultipleSceneSelector")                               \
    Q_CLASSINFO("sceneNumbers_FieldNote",                                                          \
        "If no scenes are selected, then the report is generted for all scenes in the "            \
        "screenplay.")                                                                             \
    Q_CLASSINFO("sceneNumbers_IsPersistent", "false")

#define QUELDA_REPORT_EPISODES_FIELD                                                               \
    Q_CLASSINFO("episodeNumbers_FieldGroup", "Episodes")                                           \
    Q_CLASSINFO("episodeNumbers_FieldLabel", "Episodes to include in the report")                  \
    Q_CLASSINFO("episodeNumbers_FieldEditor", "MultipleEpisodeSelector")                           \
    Q_CLASSINFO("episodeNumbers_FieldNote",                                                        \
        "If no episodes are selected, then the report is generted for all episodes in the "        \
        "screenplay.")                                                                             \
    Q_CLASSINFO("episodeNumbers_IsPersistent", "false")

#define QUELDA_REPORT_TAGS_FIELD                                                                   \
    Q_CLASSINFO("tags_FieldGroup", "Tags")                                                         \
    Q_CLASSINFO("tags_FieldLabel", "Groups/Tags to include in the report")                         \
    Q_CLASSINFO("tags_FieldEditor", "MultipleTagGroupSelector")                                    \
    Q_CLASSINFO("tags_FieldNote",                                                                  \
        "If no tags are selected, then the report is generated for all tags in the "               \
        "screenplay.")                                                                             \
    Q_CLASSINFO("tags_IsPersistent", "false")

#define QUELDA_REPORT_KEYWORDS_FIELD                                                               \
    Q_CLASSINFO("keywords_FieldGroup", "Keywords")                                                 \
    Q_CLASSINFO("keywords_FieldLabel", "Keywords to include in the report")                        \
    Q_CLASSINFO("keywords_FieldEditor", "MultipleKeywordsSelector")                                \
    Q_CLASSINFO("keywords_FieldNote", "Scenes with keywords selected below will be included.")     \
    Q_CLASSINFO("keywords_IsPersistent", "false")

// Without a note: the reports that use it say in their own words what an empty choice means,
// or that it means nothing.
#define QUELDA_REPORT_CHARACTERS_FIELD                                                             \
    Q_CLASSINFO("characterNames_FieldGroup", "Characters")                                         \
    Q_CLASSINFO("characterNames_FieldLabel", "Characters to include in the report")                \
    Q_CLASSINFO("characterNames_FieldEditor", "MultipleCharacterNameSelector")                     \
    Q_CLASSINFO("characterNames_IsPersistent", "false")
