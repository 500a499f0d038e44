#pragma once
// Steps run after something was read into the scene (a scene file, a prefab instance): the
// engine's start-up adds each system's step (the animation system binds what the read created),
// and the reader's owner runs them in the order they were added.
#include <algorithm>
#include <vector>

class PostLoadSteps {
public:
    using Step = void (*)();

    // Appends a step; a step already in the list, or null, is not added again.
    void Add(Step step)
    {
        if (step && std::find(m_steps.begin(), m_steps.end(), step) == m_steps.end())
            m_steps.push_back(step);
    }
    void Remove(Step step) { m_steps.erase(std::remove(m_steps.begin(), m_steps.end(), step), m_steps.end()); }
    void Clear() { m_steps.clear(); }
    // Runs every step, in order; a step may add or remove steps for later runs.
    void Run() const
    {
        const std::vector<Step> steps = m_steps;
        for (Step step : steps)
            step();
    }
    std::size_t Count() const { return m_steps.size(); }

private:
    std::vector<Step> m_steps;
};
