// Topic text without the screen: a topic file read into its lines with the section text
// restored, and the lines of one section, for the search and the commands that print the
// reference.
#pragma once

#include <string>
#include <vector>

namespace topics {

// The DOS path of a file of the topic files' directory: the data drive of the settings, drive C
// before the settings are read.
std::string TopicDosPath(const std::string& fileName);

// The lines of a topic file (the first 660, each cut to 76 characters) with the text of every
// section restored. False when the file cannot be read. The data drive of the settings is used,
// drive C before the settings are read.
bool ReadTopicFileLines(const std::string& fileName, std::vector<std::string>& lines);

// The lines of the code's section within a file's lines: those strictly between its two markers,
// the start marker first. False when the markers are missing or out of order.
bool SectionOf(const std::vector<std::string>& fileLines, const std::string& code,
               std::vector<std::string>& section);

// Both of the above for one code.
bool ReadSectionText(const std::string& code, std::vector<std::string>& section);

}  // namespace topics
