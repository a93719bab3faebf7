#pragma once

#include <string>

// Makes the TeX-style tree in the working directory, parents first;
// directories that can't be made (or already exist) are passed over.
void createOutputTree(const std::string& namePrefix, const std::string& faceKey);

// Moves "<source template with subfont name>" to the destination template
// filled with prefix, face key and subfont name. True when the file is now
// in the tree and not empty.
bool installFile(const std::string& subfontName, const std::string& sourceTemplate,
                 const std::string& destinationTemplate, const std::string& namePrefix,
                 const std::string& faceKey);
