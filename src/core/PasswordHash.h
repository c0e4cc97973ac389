#pragma once

#include <QString>

// Passwords are stored as a salted slow hash (Argon2id), never as typed.
namespace core {

// The hash string to store for a password. Throws when hashing fails.
QString HashPassword(const QString& password);
// True when the password matches the stored hash. A stored text that is not a
// hash never matches.
bool VerifyPassword(const QString& storedHash, const QString& password);

} // namespace core
