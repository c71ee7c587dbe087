// The tour: a short, visible walk through every subsystem of the framework.
#pragma once

#include <cstdarg>
#include <string>

class Tour {
public:
    explicit Tour(std::string output_dir)
        : m_output_dir(std::move(output_dir))
    {
    }

    // Prints one line of the tour.
    void say(const char *format, ...) __attribute__((format(printf, 2, 3)));
    // Records a check; a failed one makes the tour end with exit code 1.
    void check(bool ok, const char *what);
    const std::string &output_dir() const { return m_output_dir; }
    int failures() const { return m_failures; }

private:
    std::string m_output_dir;
    int m_failures { 0 };
};

void tour_memory(Tour &tour);
void tour_query(Tour &tour);
void tour_rtf(Tour &tour);
void tour_resources(Tour &tour);
void tour_files(Tour &tour);
void tour_windows(Tour &tour);
void tour_controls(Tour &tour);
void tour_editing(Tour &tour);
void tour_spell(Tour &tour);
void tour_custom_windows(Tour &tour);
void tour_dialogs(Tour &tour);
