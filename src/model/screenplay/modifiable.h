#pragma once

// Mix-in that counts the modifications of a model object: every change signal
// of the object increments the counter. No virtual functions; the document's
// change tracking compares counters taken at different times.
class Modifiable
{
public:
    void markAsModified() { ++m_modificationCounter; }
    int modificationCounter() const { return m_modificationCounter; }

    // True when the counter moved past *since; *since is then brought up to date.
    bool isModifiedSince(int *since) const
    {
        if (since == nullptr || *since == m_modificationCounter)
            return false;
        *since = m_modificationCounter;
        return true;
    }

private:
    int m_modificationCounter = 0;
};
