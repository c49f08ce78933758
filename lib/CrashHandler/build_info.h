#pragma once

// What the build knows about itself: version, source revision, and the block of
// build information appended to every crash report.
namespace BuildInfo
{

//! "Veltrane"
const char* productName();
//! The program version, e.g. "1.7.4.1".
const char* version();
//! Short source revision of the build, "unknown" when not given.
const char* gitRevision();
//! Source branch of the build, "unknown" when not given.
const char* gitBranch();
//! The build-information block of crash reports (a constant text, CR LF line ends).
const char* crashReportBlock();

} // namespace BuildInfo
