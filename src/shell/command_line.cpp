/*
 * Cuts a line into tokens, then groups the words into stages at each pipe and takes the
 * redirection off the end. A syntax error comes back as `valid` false, not as an exception. A
 * blank line gives no stages and stays valid.
 */
#include "shell/command_line.h"

#include "dosfs/dos_path_parts.h"

namespace zentab {

namespace {

enum class TokenKind { Word, Pipe, Replace, Append };

struct Token {
  TokenKind kind;
  Bytes word;
};

bool isBlank(char byte) {
  return byte == ' ' || byte == '\t';
}

std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> tokens;
  Bytes word;
  auto endWord = [&] {
    if (!word.empty()) tokens.push_back({TokenKind::Word, std::move(word)});
    // A moved-from string has no guaranteed content, so it is emptied before the next word.
    word.clear();
  };
  size_t at = 0;
  while (at < line.size()) {
    size_t length = characterLength(line, at);
    char byte = line[at];
    // Taken whole because the second byte of a double-byte character can equal "|" (0x7C).
    if (length == 2) {
      word += line.substr(at, 2);
    } else if (isBlank(byte)) {
      endWord();
    } else if (byte == '|') {
      endWord();
      tokens.push_back({TokenKind::Pipe, {}});
    } else if (byte == '>') {
      endWord();
      if (at + 1 < line.size() && line[at + 1] == '>') {
        tokens.push_back({TokenKind::Append, {}});
        ++at;
      } else {
        tokens.push_back({TokenKind::Replace, {}});
      }
    } else {
      word += byte;
    }
    at += length;
  }
  endWord();
  return tokens;
}

}  // namespace

CommandLine parseCommandLine(std::string_view line) {
  CommandLine result;
  auto tokens = tokenize(line);
  if (tokens.empty()) return result;
  result.stages.emplace_back();
  for (size_t at = 0; at < tokens.size(); ++at) {
    const Token& token = tokens[at];
    switch (token.kind) {
      case TokenKind::Word:
        result.stages.back().push_back(token.word);
        break;
      case TokenKind::Pipe:
        if (result.stages.back().empty()) result.valid = false;
        result.stages.emplace_back();
        break;
      case TokenKind::Replace:
      case TokenKind::Append:
        // The redirection ends the line: one file name and nothing after it.
        if (at + 2 != tokens.size() || tokens[at + 1].kind != TokenKind::Word) {
          // "A > B C" fails here: the ">" is token 1 of 4, and 1 + 2 is not 4.
          result.valid = false;
          return result;
        }
        result.redirection =
            token.kind == TokenKind::Replace ? Redirection::Replace : Redirection::Append;
        result.target = tokens[at + 1].word;
        // Ends the loop, so the target does not also become an argument of the last command.
        at = tokens.size();
        break;
    }
  }
  // Catches "DIR |" and a line that starts with ">".
  if (result.stages.back().empty()) result.valid = false;
  return result;
}

}  // namespace zentab
