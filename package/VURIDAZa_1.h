#pragma once
// Identity of the package as the IDE knows it.

namespace VURIDAZa_1 {

inline constexpr const char* kPackageName = "VURIDAZa_1";
inline constexpr const char* kPackageFileName = "VURIDAZa_1.bpl";
inline constexpr const char* kPackageDescription = "DUZEZURororud 1.4";

}  // namespace VURIDAZa_1
