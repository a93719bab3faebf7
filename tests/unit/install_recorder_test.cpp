// TeX's -recorder file as --bundle reads it: which files the run read.
#include <gtest/gtest.h>

#include "install/recorder.h"

namespace {

// Feeds readRecorderText literal recorder text and checks what it hands back through its output
// arguments: the folder and file list on success, the problem on refusal. One test covers accepted
// text, the other refused text.
TEST(RecorderFile, InputsMadeAbsoluteOnceEachInTheirOrder) {
    RecorderInputs inputs;
    std::string problem;
    // The lines end in CRLF, and no carriage return may reach the results. ./paper.tex comes twice
    // but is listed once, at its first place; the OUTPUT line adds nothing; C:\\texmf already has
    // a drive, so only its backslashes change.
    ASSERT_TRUE(readRecorderText("PWD /home/a/paper\r\n"
                                 "INPUT /usr/share/texmf/tex/latex/base/article.cls\r\n"
                                 "INPUT ./paper.tex\r\n"
                                 "OUTPUT paper.log\r\n"
                                 "INPUT paper.aux\r\n"
                                 "INPUT ./paper.tex\r\n"
                                 "INPUT C:\\texmf\\fonts\\tfm\\chinese\\unikai\\unikai4e.tfm\r\n",
                                 inputs, problem))
        << problem;
    EXPECT_EQ(inputs.folder, "/home/a/paper");
    EXPECT_EQ(inputs.files,
              (std::vector<std::string>{"/usr/share/texmf/tex/latex/base/article.cls",
                                        "/home/a/paper/paper.tex", "/home/a/paper/paper.aux",
                                        "C:/texmf/fonts/tfm/chinese/unikai/unikai4e.tfm"}));
}

TEST(RecorderFile, WhatNoRecorderWritesIsRefused) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"", "no PWD line"},
        {"INPUT paper.tex\nPWD /a\n", "line 1 reads a file before any PWD line"},
        {"PWD /a\nREAD paper.tex\n", "line 2 is neither PWD, INPUT nor OUTPUT"},
    };
    for (const auto& c : cases) {
        RecorderInputs inputs;
        std::string problem;
        EXPECT_FALSE(readRecorderText(c.text, inputs, problem)) << c.text;
        // A substring is enough, so the message may say more around it.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

}  // namespace
