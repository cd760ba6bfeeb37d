#pragma once

// Marks the changes made while it exists as the program's own, not the writer's: tidying text
// the writer did not touch, recording how a view of the document is laid out. They stay in the
// document and are saved with it, but on their own they do not make it count as modified.
// Scopes nest. GUI thread only.
class ProgramChangeScope
{
public:
    ProgramChangeScope();
    ~ProgramChangeScope();
    ProgramChangeScope(const ProgramChangeScope &) = delete;
    ProgramChangeScope &operator=(const ProgramChangeScope &) = delete;

    // True while a scope exists.
    static bool isActive();

private:
    static int s_depth;
};
