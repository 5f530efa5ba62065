#pragma once
// Windows error codes the platform calls give and the callers tell apart,
// numbered as Windows numbers them.

#include <cstdint>

namespace vq {

namespace WinError {
inline constexpr std::uint32_t Success = 0;
inline constexpr std::uint32_t InvalidFunction = 1;
inline constexpr std::uint32_t FileNotFound = 2;
inline constexpr std::uint32_t PathNotFound = 3;
inline constexpr std::uint32_t AccessDenied = 5;
inline constexpr std::uint32_t InvalidHandle = 6;
inline constexpr std::uint32_t NotEnoughMemory = 8;
inline constexpr std::uint32_t BadFormat = 11;
inline constexpr std::uint32_t InvalidData = 13;
inline constexpr std::uint32_t NotSameDevice = 17;
inline constexpr std::uint32_t NoMoreFiles = 18;
inline constexpr std::uint32_t NotReady = 21;
inline constexpr std::uint32_t WriteFault = 29;
inline constexpr std::uint32_t ReadFault = 30;
inline constexpr std::uint32_t GenFailure = 31;
inline constexpr std::uint32_t SharingViolation = 32;
inline constexpr std::uint32_t FileExists = 80;
inline constexpr std::uint32_t InvalidParameter = 87;
inline constexpr std::uint32_t DiskFull = 112;
inline constexpr std::uint32_t InsufficientBuffer = 122;
inline constexpr std::uint32_t InvalidName = 123;
inline constexpr std::uint32_t NegativeSeek = 131;
inline constexpr std::uint32_t DirNotEmpty = 145;
inline constexpr std::uint32_t AlreadyExists = 183;
inline constexpr std::uint32_t BadExeFormat = 193; // not a program for this system
inline constexpr std::uint32_t EnvVarNotFound = 203;
inline constexpr std::uint32_t MoreData = 234;
inline constexpr std::uint32_t WaitTimeout = 258;
inline constexpr std::uint32_t NoMoreItems = 259;
inline constexpr std::uint32_t DirectoryInvalid = 267; // a file where a folder was expected
inline constexpr std::uint32_t PartialCopy = 299;
inline constexpr std::uint32_t DependentServicesRunning = 1051;
inline constexpr std::uint32_t InvalidServiceControl = 1052;
inline constexpr std::uint32_t ServiceRequestTimeout = 1053; // no final state in time
inline constexpr std::uint32_t ServiceAlreadyRunning = 1056;
inline constexpr std::uint32_t ServiceDisabled = 1058;
inline constexpr std::uint32_t ServiceDoesNotExist = 1060;
inline constexpr std::uint32_t ServiceCannotAcceptControl = 1061;
inline constexpr std::uint32_t ServiceNotActive = 1062;
inline constexpr std::uint32_t NoAssociation = 1155;
inline constexpr std::uint32_t InvalidIconHandle = 1414;
inline constexpr std::uint32_t DllNotFound = 1157;
inline constexpr std::uint32_t UnsupportedType = 1630; // a registry value of another type
inline constexpr std::uint32_t ResourceDataNotFound = 1812;
inline constexpr std::uint32_t ResourceTypeNotFound = 1813; // no version information, no icon
} // namespace WinError

} // namespace vq
