#pragma once

// The help viewer's rules that the whole-set check shares with Brenvik's target check: how a
// topic's references, anchors and heading are read, and how a reference is resolved.

#include "common/help/HelpHtml.h"
#include "common/help/HelpReference.h"

namespace orvex {

using skelder::FoldedName;
using skelder::HtmlAnchors;
using skelder::HtmlDocument;
using skelder::HtmlReference;
using skelder::HtmlRewind;
using skelder::HtmlSource;
using skelder::kAnchorBytes;
using skelder::kAnchorLimit;
using skelder::kAttributeLimit;
using skelder::kReferenceLimit;
using skelder::ParseHtml;
using skelder::ParseHtmlPieces;
using skelder::ParseSiteMap;
using skelder::ParseSiteMapPieces;
using skelder::PrepareHtmlParser;
using skelder::ReadHtmlFile;
using skelder::ReadSiteMap;
using skelder::ReferenceKind;
using skelder::ResolvedReference;
using skelder::ResolveReference;
using skelder::SiteMapEntry;
using skelder::SiteMapSink;

} // namespace orvex
