<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows an Orvex link report: the outcome of the run (complete, cancelled or incomplete, read
     from its remarks), the counts by finding type and by CHM file, a table of contents of the
     files with findings, the targets most findings fail to reach, then the findings per CHM
     file and topic file (broken and mismatched links; in a whole-set check also missing files,
     broken contents and index entries and unreferenced topics, each with the line of its
     source and the anchor not found), the remarks. Files are in natural order (T_2 before
     T_10), names as the CHM spells them where the report says (Spelled), else as the report
     writes them. The page's script shows a filter box that narrows the findings by text or
     type, or to a target picked in the most broken targets; without script every finding is
     shown. The column of target headings is there when the report holds one (the title check
     found a mismatch).
     Written for reports of 20,000 findings, also when one target is named by 19,000 of them:
     groups by xsl:key, each group looked up once (never a key or an axis walked per member of a
     group), the files sorted once into a list that EXSLT's node-set() reads (xsltproc and the
     browsers have it), sections the browser lays out only when they are scrolled to, one row of
     column headings per CHM file, no indentation (a blank between cells is a node more for the
     browser). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:exsl="http://exslt.org/common" xmlns:set="http://exslt.org/sets"
                exclude-result-prefixes="exsl set">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>

  <!-- What a name loses in an id: blanks and what a link to the id would have to escape. -->
  <xsl:variable name="unsafe" select="concat(' &#9;&#10;&#13;#%&lt;&gt;&amp;?/\`~&quot;', &quot;'&quot;)"/>
  <xsl:variable name="blanks" select="'________________'"/>

  <!-- The findings whose target is not there, one element each in the lists made below
       (brokenSorted), by their target: the file in its CHM (the engine names the CHM, the
       finding's own included), without regard to letter case, as help files are looked up. -->
  <!-- The findings of each type, for the first of each. -->
  <xsl:key name="errorByType" match="Error" use="@Type"/>
  <xsl:key name="brokenByTarget" match="broken" use="@k"/>
  <!-- A CHM file by the name the report gives it, for the spelling of a target's CHM. -->
  <xsl:key name="projectByName" match="Project" use="@Name"/>
  <!-- The files of the sorted list below by the id their names give, to tell when two give the
       same. -->
  <xsl:key name="sectionId" match="f" use="@id"/>

  <!-- The remarks that say a run did not check everything it was given. -->
  <xsl:variable name="cancelRemarks" select="/Orvex/Report/Section[. = 'ANALYSIS CANCELLED']"/>
  <xsl:variable name="stopRemarks"
                select="/Orvex/Report/Section[starts-with(., 'Decompile failed for ')
                        or starts-with(., 'Decompile incomplete for ')
                        or starts-with(., 'An error occurred while decompiling')
                        or starts-with(., 'An error occurred during analysis of folder ')
                        or starts-with(., 'Could not complete analysis : ')]"/>
  <xsl:variable name="unlistedRemarks"
                select="/Orvex/Report/Section[contains(., ' more findings not listed (the first ')]"/>

  <!-- Natural order of names: XSLT 1.0 sorts text or numbers, so a name sorts by three keys,
       its part before the first digit, the number there, then the whole name:
         <xsl:sort select="substring(@Name, 1, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')))"/>
         <xsl:sort data-type="number" select="...the digits after that part..."/>
         <xsl:sort select="@Name"/>
       The report writes File and Project names in capitals, so the first key needs no case
       folding. Each sort of names below repeats these keys: a sort key cannot be shared. -->

  <!-- The report, and its files by generate-id(), to go back to from the sorted list. -->
  <xsl:variable name="report" select="/"/>
  <xsl:key name="fileByGid" match="File" use="generate-id()"/>

  <!-- The most broken targets, made without a walk per member of a group: each finding whose
       target is not there as <broken k="target key" f="its file" i="its place" t p a/>, in the
       report's order. EXSLT's set:distinct() (a hash; the program's transform and xsltproc have
       it) gives the first of each target, and within a group the first in each of its files.
       Where it is missing (a browser's transform has node-set() alone) the list is sorted by
       target, file and place, and each element marked where a target (l) or, within it, a file
       (nf) starts, from its neighbour before it. A group is then one key lookup either way. -->
  <xsl:variable name="brokenFound"
                select="/Orvex/Projects/Project/Files/File/Errors/Error[@Type = 'BrokenLink' or @Type = 'MissingFile' or @Type = 'BrokenEntry']"/>
  <xsl:variable name="brokenListed">
    <xsl:for-each select="$brokenFound">
      <broken k="{translate(concat(TargetProject, '|', TargetFile), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')}"
              f="{generate-id(../..)}" i="{position()}" t="{TargetFile}" p="{TargetProject}">
        <xsl:if test="string(Anchor) != ''"><xsl:attribute name="a">1</xsl:attribute></xsl:if>
      </broken>
    </xsl:for-each>
  </xsl:variable>

  <!-- The CHM files and their files with findings in natural order, each with its section id,
       sorted once for the table of contents and the sections:
       <p id name files><f id name findings file="generate-id of the File"/>...</p>...
       It is made once: sorting and naming the files is the larger part of the work. -->
  <xsl:variable name="sortedTree">
    <xsl:for-each select="/Orvex/Projects/Project">
      <xsl:sort select="substring(@Name, 1, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')))"/>
      <xsl:sort data-type="number" select="substring-before(concat(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '|'), substring(concat(translate(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '0123456789', ''), '|'), 1, 1))"/>
      <xsl:sort select="@Name"/>
      <xsl:variable name="projectId"><xsl:call-template name="project-id"/></xsl:variable>
      <xsl:variable name="fileIdStart" select="concat('f-', substring($projectId, 3), '/')"/>
      <!-- The name shown: as spelled where the report says (1 div false() is Infinity, from
           which substring() takes nothing), else as the report writes it. -->
      <p id="{$projectId}" name="{concat(@Spelled, substring(@Name, 1 div not(@Spelled)))}"
         files="{@Files}">
        <xsl:for-each select="Files/File">
          <xsl:sort select="substring(@Name, 1, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')))"/>
          <xsl:sort data-type="number" select="substring-before(concat(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '|'), substring(concat(translate(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '0123456789', ''), '|'), 1, 1))"/>
          <xsl:sort select="@Name"/>
          <!-- The id: "f-", the CHM's id after its "p-", "/" and the file's name with each
               character of $unsafe made "_" (no other CHM's file can give it: neither part
               holds a "/"); where another file gives the same, its users add "~" and the
               file's place in the list (see the section id below). -->
          <f id="{$fileIdStart}{translate(@Name, $unsafe, $blanks)}"
             name="{concat(@Spelled, substring(@Name, 1 div not(@Spelled)))}"
             findings="{count(Errors/Error)}" file="{generate-id()}"/>
        </xsl:for-each>
      </p>
    </xsl:for-each>
  </xsl:variable>
  <xsl:variable name="sorted" select="exsl:node-set($sortedTree)/p"/>

  <xsl:template match="/Orvex">
    <xsl:variable name="errors" select="Projects/Project/Files/File/Errors/Error"/>
    <xsl:variable name="brokenLinks" select="$errors[@Type = 'BrokenLink']"/>
    <xsl:variable name="mismatches" select="$errors[@Type = 'LinkMismatch']"/>
    <xsl:variable name="missingFiles" select="$errors[@Type = 'MissingFile']"/>
    <xsl:variable name="brokenEntries" select="$errors[@Type = 'BrokenEntry']"/>
    <xsl:variable name="unreferenced" select="$errors[@Type = 'UnreferencedTopic']"/>
    <!-- A help project's check finds in its .hhp and header files too; its notes fail nothing. -->
    <xsl:variable name="projectFindings"
                  select="$errors[@Type = 'MissingProjectFile' or @Type = 'AliasTopicMissing'
                          or @Type = 'UnaliasedNumber' or @Type = 'UnmappedAlias'
                          or @Type = 'NumberMappedTwice' or @Type = 'UndefinedWindow'
                          or @Type = 'CaseMismatch']"/>
    <xsl:variable name="notes" select="$errors[@Type = 'UnlistedFile']"/>
    <!-- A whole-set check gives lines, anchors and finding types of its own. -->
    <xsl:variable name="whole"
                  select="boolean($missingFiles or $brokenEntries or $unreferenced or $projectFindings or $notes or ($errors/Line)[1] or ($errors/Anchor)[1])"/>
    <!-- The report does not say whether the title check ran; a heading it found says so. -->
    <xsl:variable name="titles" select="boolean(($errors/TargetHeading)[1])"/>
    <!-- The first finding of each type found. -->
    <xsl:variable name="types"
                  select="$brokenLinks[1] | $mismatches[1] | $missingFiles[1] | $brokenEntries[1]
                          | $unreferenced[1] | $notes[1]
                          | $projectFindings[generate-id() = generate-id(key('errorByType', @Type)[1])]"/>
    <!-- Findings of a type this page has no name for: shown, and counted together. -->
    <xsl:variable name="others"
                  select="count($errors) - count($brokenLinks) - count($mismatches) - count($missingFiles)
                          - count($brokenEntries) - count($unreferenced) - count($projectFindings)
                          - count($notes)"/>
    <html lang="en">
      <head>
        <meta charset="utf-8"/>
        <meta name="generator" content="Orvex"/>
        <title>Orvex report</title>
        <style>
          body { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 14px; color: #222;
                 margin: 24px; background: #fafafa; }
          h1 { font-size: 22px; margin: 0 0 4px 0; }
          h2 { font-size: 17px; margin: 28px 0 8px 0; border-bottom: 1px solid #ccc; padding-bottom: 4px; }
          h3 { font-size: 14px; margin: 14px 0 6px 0; font-family: monospace; }
          a { color: #1a4f9c; }
          .outcome { font-size: 16px; margin: 10px 0; padding: 2px 12px; border-radius: 6px;
                     background: #fff; border: 1px solid #ddd; }
          .outcome p { margin: 6px 0; }
          .outcome.complete { border-left: 6px solid #2e7d32; }
          .outcome.cancelled, .outcome.incomplete { border-left: 6px solid #c62828; background: #fff3f3; }
          .outcome ul { margin: 4px 0 8px 0; font-size: 14px; }
          .summary { display: flex; flex-wrap: wrap; gap: 12px; margin: 12px 0; }
          .figure { background: #fff; border: 1px solid #ddd; border-radius: 6px; padding: 8px 14px; }
          .figure b { display: block; font-size: 18px; }
          .ok { border-left: 6px solid #2e7d32; }
          .bad { border-left: 6px solid #c62828; }
          .bad b { color: #c62828; }
          table { border-collapse: collapse; background: #fff; margin-bottom: 10px; }
          th, td { border: 1px solid #ddd; padding: 4px 10px; text-align: left; vertical-align: top; }
          th { background: #eee; }
          .num { text-align: right; }
          .type { font-weight: bold; color: #c62828; white-space: nowrap; }
          .type.LinkMismatch { color: #b26a00; }
          .type.UnreferencedTopic { color: #555; }
          .type.MissingFile, .type.BrokenEntry { color: #ad1457; }
          .type.CaseMismatch, .type.UnmappedAlias { color: #b26a00; }
          .type.UnlistedFile { color: #555; }
          .none { color: #666; font-style: italic; }
          ul.remarks li { margin: 2px 0; }
          ul.remarks li.stop { color: #c62828; font-weight: bold; }
          .toc { background: #fff; border: 1px solid #ddd; border-radius: 6px; padding: 4px 12px;
                 margin-top: 16px; max-height: 45vh; overflow: auto; }
          .toc h2 { margin-top: 8px; }
          .toc summary { font-weight: bold; margin: 8px 0 4px 0; cursor: pointer; }
          .toc ol { display: grid; grid-template-columns: repeat(auto-fill, minmax(24em, 1fr));
                    gap: 0 16px; margin: 0 0 8px 0; padding-left: 0; list-style: none;
                    font-family: monospace; }
          .toc li { white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
          /* 42 px high in all; the headings of the findings stay right below it. */
          .filter { position: sticky; top: 0; z-index: 2; height: 28px; box-sizing: content-box;
                    background: #e8eef8; border: 1px solid #b8c8e0; border-radius: 6px 6px 0 0;
                    padding: 6px 10px; margin: 12px 0; }
          .filter input { width: 28em; }
          section.file { content-visibility: auto; contain-intrinsic-size: auto 70px; }
          section.file h3 { margin: 10px 0 4px 0; }
          /* The findings' tables of a CHM share their columns, so that one heading serves all. */
          table.findings { table-layout: fixed; width: 100%; margin: 0; }
          table.findings td { overflow-wrap: anywhere; }
          table.head { position: sticky; top: 0; z-index: 1; box-shadow: 0 2px 3px rgba(0,0,0,.15); }
          /* Below the filter box, a pixel under its edge: no row shows between the two. */
          .filtering table.head { top: 41px; }
          table.targets tr[data-target] { cursor: pointer; }
          table.targets tr[data-target]:hover td { background: #e8eef8; }
          /* A section a link leads to shows below the headings that stay on top. */
          section.file { scroll-margin-top: 40px; }
          .filtering section.file { scroll-margin-top: 84px; }
          table.whole tr > :nth-child(1) { width: 4em; }
          table.whole tr > :nth-child(2) { width: 11.5em; }
          table.whole tr > :nth-child(3) { width: 24%; }
          table.whole tr > :nth-child(4) { width: 27%; }
          table.whole tr > :nth-child(5) { width: 12%; }
          table.classic tr > :nth-child(1) { width: 11.5em; }
          table.classic tr > :nth-child(2) { width: 30%; }
          table.classic tr > :nth-child(3) { width: 35%; }
          .chm { color: #555; white-space: nowrap; }
        </style>
      </head>
      <body>
        <h1>Orvex link report</h1>
        <xsl:text>&#10;</xsl:text>
        <xsl:call-template name="outcome"/>
        <div class="summary" id="counts">
          <div class="figure"><span>CHM files</span><b><xsl:value-of select="NoOfFiles"/></b></div>
          <div class="figure"><span>Files in them</span><b><xsl:value-of select="sum(Projects/Project/@Files[. &gt;= 0])"/></b></div>
          <div class="figure"><span>Files with findings</span><b><xsl:value-of select="count(Projects/Project/Files/File)"/></b></div>
          <xsl:choose>
            <!-- Notes fail nothing: they are counted apart. -->
            <xsl:when test="count($errors) - count($notes) &gt; 0">
              <div class="figure bad"><span>Errors found</span><b><xsl:value-of select="count($errors) - count($notes)"/></b></div>
            </xsl:when>
            <xsl:otherwise>
              <div class="figure ok"><span>Errors found</span><b>0</b></div>
            </xsl:otherwise>
          </xsl:choose>
          <div class="figure"><span>Broken links</span><b><xsl:value-of select="count($brokenLinks)"/></b></div>
          <div class="figure"><span>Mismatches</span><b><xsl:value-of select="count($mismatches)"/></b></div>
          <xsl:if test="$whole">
            <div class="figure"><span>Missing files</span><b><xsl:value-of select="count($missingFiles)"/></b></div>
            <div class="figure"><span>Broken entries</span><b><xsl:value-of select="count($brokenEntries)"/></b></div>
            <div class="figure"><span>Unreferenced topics</span><b><xsl:value-of select="count($unreferenced)"/></b></div>
          </xsl:if>
          <xsl:if test="$projectFindings or $notes">
            <div class="figure"><span>Project findings</span><b><xsl:value-of select="count($projectFindings)"/></b></div>
            <div class="figure"><span>Notes (unlisted files)</span><b><xsl:value-of select="count($notes)"/></b></div>
          </xsl:if>
          <xsl:if test="$others &gt; 0">
            <div class="figure"><span>Other findings</span><b><xsl:value-of select="$others"/></b></div>
          </xsl:if>
          <div class="figure"><span>Duration</span><b><xsl:value-of select="Duration"/></b></div>
          <div class="figure"><span>Date</span><b><xsl:value-of select="Date"/>
            <xsl:text> </xsl:text><xsl:value-of select="Time"/></b></div>
        </div>
        <xsl:text>&#10;</xsl:text>

        <xsl:if test="Projects/Project">
          <h2 id="by-chm">Findings by CHM file</h2>
          <table class="bychm">
            <tr>
              <th>CHM file</th><th class="num">Files</th><th class="num">Files with findings</th>
              <xsl:for-each select="$types">
                <xsl:sort data-type="number" select="string-length(substring-before(concat('|BrokenLink|LinkMismatch|MissingFile|BrokenEntry|UnreferencedTopic|MissingProjectFile|AliasTopicMissing|UnaliasedNumber|UnmappedAlias|NumberMappedTwice|UndefinedWindow|CaseMismatch|UnlistedFile|', @Type, '|'), concat('|', @Type, '|')))"/>
                <th class="num"><xsl:value-of select="@Type"/></th>
              </xsl:for-each>
              <th class="num">All findings</th>
            </tr>
            <xsl:for-each select="Projects/Project">
              <xsl:sort select="substring(@Name, 1, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')))"/>
              <xsl:sort data-type="number" select="substring-before(concat(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '|'), substring(concat(translate(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '0123456789', ''), '|'), 1, 1))"/>
              <xsl:sort select="@Name"/>
              <xsl:variable name="found" select="Files/File/Errors/Error"/>
              <xsl:text>&#10;</xsl:text>
              <tr>
                <td><a>
                  <xsl:attribute name="href">#<xsl:call-template name="project-id"/></xsl:attribute>
                  <xsl:value-of select="concat(@Spelled, substring(@Name, 1 div not(@Spelled)))"/></a></td>
                <td class="num">
                  <xsl:choose>
                    <xsl:when test="@Files &gt;= 0"><xsl:value-of select="@Files"/></xsl:when>
                    <xsl:otherwise><span class="none">not known</span></xsl:otherwise>
                  </xsl:choose>
                </td>
                <td class="num"><xsl:value-of select="count(Files/File)"/></td>
                <xsl:for-each select="$types">
                  <xsl:sort data-type="number" select="string-length(substring-before(concat('|BrokenLink|LinkMismatch|MissingFile|BrokenEntry|UnreferencedTopic|MissingProjectFile|AliasTopicMissing|UnaliasedNumber|UnmappedAlias|NumberMappedTwice|UndefinedWindow|CaseMismatch|UnlistedFile|', @Type, '|'), concat('|', @Type, '|')))"/>
                  <xsl:variable name="type" select="string(@Type)"/>
                  <td class="num"><xsl:value-of select="count($found[@Type = $type])"/></td>
                </xsl:for-each>
                <td class="num"><xsl:value-of select="count($found)"/></td>
              </tr>
            </xsl:for-each>
          </table>
          <xsl:text>&#10;</xsl:text>
        </xsl:if>

        <xsl:if test="$sorted/f">
          <nav class="toc" id="toc">
            <h2>Files with findings</h2>
            <xsl:for-each select="$sorted[f]">
              <xsl:text>&#10;</xsl:text>
              <details class="tocproject">
                <!-- A long list starts folded: the page is drawn sooner without it. -->
                <xsl:if test="count(f) &lt;= 300"><xsl:attribute name="open">open</xsl:attribute></xsl:if>
                <summary><a href="#{@id}"><xsl:value-of select="@name"/></a>
                  <xsl:text> (</xsl:text><xsl:value-of select="count(f)"/><xsl:choose><xsl:when test="count(f) = 1"><xsl:text> file)</xsl:text></xsl:when><xsl:otherwise><xsl:text> files)</xsl:text></xsl:otherwise></xsl:choose></summary>
                <ol>
                  <xsl:for-each select="f">
                    <li><a href="#{concat(@id, substring(concat('~', position()), 1 div boolean(key('sectionId', @id)[2])))}">
                      <xsl:value-of select="@name"/></a>
                      <xsl:text> (</xsl:text><xsl:value-of select="@findings"/>)</li>
                    <xsl:text>&#10;</xsl:text>
                  </xsl:for-each>
                </ol>
              </details>
            </xsl:for-each>
          </nav>
          <xsl:text>&#10;</xsl:text>
        </xsl:if>

        <xsl:call-template name="most-broken"/>

        <xsl:if test="$errors">
          <form class="filter" id="filter" hidden="hidden" onsubmit="return false">
            <label>Filter: <input type="search" id="filter-text"
                                  placeholder="text of a finding or a file name"/></label>
            <xsl:text> </xsl:text>
            <label>Type: <select id="filter-type">
              <option value="">all</option>
              <xsl:for-each select="$types">
                <xsl:sort data-type="number" select="string-length(substring-before(concat('|BrokenLink|LinkMismatch|MissingFile|BrokenEntry|UnreferencedTopic|MissingProjectFile|AliasTopicMissing|UnaliasedNumber|UnmappedAlias|NumberMappedTwice|UndefinedWindow|CaseMismatch|UnlistedFile|', @Type, '|'), concat('|', @Type, '|')))"/>
                <option value="{@Type}"><xsl:value-of select="@Type"/>
                  <xsl:text> (</xsl:text>
                  <xsl:choose>
                    <xsl:when test="@Type = 'BrokenLink'"><xsl:value-of select="count($brokenLinks)"/></xsl:when>
                    <xsl:when test="@Type = 'LinkMismatch'"><xsl:value-of select="count($mismatches)"/></xsl:when>
                    <xsl:when test="@Type = 'MissingFile'"><xsl:value-of select="count($missingFiles)"/></xsl:when>
                    <xsl:when test="@Type = 'BrokenEntry'"><xsl:value-of select="count($brokenEntries)"/></xsl:when>
                    <xsl:otherwise><xsl:value-of select="count($errors[@Type = current()/@Type])"/></xsl:otherwise>
                  </xsl:choose>)</option>
              </xsl:for-each>
            </select></label>
            <xsl:text> </xsl:text>
            <span id="filter-count"></span>
          </form>
          <xsl:text>&#10;</xsl:text>
        </xsl:if>

        <xsl:for-each select="$sorted">
          <section class="project" id="{@id}">
            <h2><xsl:value-of select="@name"/>
              <xsl:if test="@files &gt;= 0"> (<xsl:value-of select="@files"/><xsl:choose><xsl:when test="@files = 1"> file)</xsl:when><xsl:otherwise> files)</xsl:otherwise></xsl:choose></xsl:if></h2>
            <xsl:text>&#10;</xsl:text>
            <xsl:choose>
              <xsl:when test="f">
                <xsl:call-template name="findings-head">
                  <xsl:with-param name="whole" select="$whole"/>
                  <xsl:with-param name="titles" select="$titles"/>
                </xsl:call-template>
              </xsl:when>
              <xsl:otherwise><p class="none">No findings.</p></xsl:otherwise>
            </xsl:choose>
            <xsl:for-each select="f">
              <xsl:variable name="file" select="@file"/>
              <xsl:variable name="id" select="concat(@id, substring(concat('~', position()), 1 div boolean(key('sectionId', @id)[2])))"/>
              <!-- The file itself, from the report: key() looks in the document of the
                   context node. -->
              <xsl:for-each select="$report">
                <xsl:apply-templates select="key('fileByGid', $file)" mode="section">
                  <xsl:with-param name="id" select="$id"/>
                  <xsl:with-param name="whole" select="$whole"/>
                  <xsl:with-param name="titles" select="$titles"/>
                </xsl:apply-templates>
              </xsl:for-each>
            </xsl:for-each>
          </section>
          <xsl:text>&#10;</xsl:text>
        </xsl:for-each>
        <xsl:if test="not(Projects/Project)"><p class="none">No CHM files were analysed.</p></xsl:if>

        <h2 id="remarks">Remarks</h2>
        <xsl:choose>
          <xsl:when test="Report/Section">
            <ul class="remarks">
              <xsl:for-each select="Report/Section">
                <li>
                  <xsl:if test="count(. | $cancelRemarks | $stopRemarks) = count($cancelRemarks | $stopRemarks)">
                    <xsl:attribute name="class">stop</xsl:attribute>
                  </xsl:if>
                  <xsl:value-of select="."/>
                </li>
                <xsl:text>&#10;</xsl:text>
              </xsl:for-each>
            </ul>
          </xsl:when>
          <xsl:otherwise><p class="none">No remarks.</p></xsl:otherwise>
        </xsl:choose>
        <xsl:if test="$errors">
          <xsl:call-template name="filter-script"/>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <!-- The outcome in words: a cancelled run, one that could not check everything (with the
       remarks that say what), or a complete one. -->
  <xsl:template name="outcome">
    <xsl:choose>
      <xsl:when test="$cancelRemarks">
        <div class="outcome cancelled" id="outcome">
          <p>Outcome: <b>cancelled</b>. The run was cancelled before it ended; the findings are
            those made until then.</p>
          <xsl:call-template name="stop-remarks"/>
          <xsl:call-template name="unlisted-remarks"/>
        </div>
      </xsl:when>
      <xsl:when test="$stopRemarks">
        <div class="outcome incomplete" id="outcome">
          <p>Outcome: <b>incomplete</b>. Not everything could be checked:</p>
          <xsl:call-template name="stop-remarks"/>
          <xsl:call-template name="unlisted-remarks"/>
        </div>
      </xsl:when>
      <xsl:otherwise>
        <div class="outcome complete" id="outcome">
          <p>Outcome: <b>complete</b>. Every CHM file was checked.<xsl:if test="Report/Section">
              See the <a href="#remarks">remarks</a> (<xsl:value-of select="count(Report/Section)"/>).</xsl:if></p>
          <xsl:call-template name="unlisted-remarks"/>
        </div>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>

  <xsl:template name="stop-remarks">
    <xsl:if test="$stopRemarks">
      <ul>
        <xsl:for-each select="$stopRemarks"><li><xsl:value-of select="."/></li></xsl:for-each>
      </ul>
    </xsl:if>
  </xsl:template>

  <!-- A file with more findings than the report lists: the counts are of those listed. -->
  <xsl:template name="unlisted-remarks">
    <xsl:if test="$unlistedRemarks">
      <p>Not every finding is listed, nor counted here:</p>
      <ul>
        <xsl:for-each select="$unlistedRemarks"><li><xsl:value-of select="."/></li></xsl:for-each>
      </ul>
    </xsl:if>
  </xsl:template>

  <!-- The 20 targets the most findings fail to reach, with how many links and from how many
       files (those their findings belong to, each once); the target is spelled as its first
       finding in the report spells it. A row picked filters the findings to its target. -->
  <xsl:template name="most-broken">
    <xsl:if test="$brokenFound">
      <section id="most-broken">
        <h2>Most broken targets</h2>
        <table class="targets">
          <tr><th class="num">#</th><th>Target file</th><th>Target project</th>
              <th class="num">Links</th><th class="num">From files</th><th class="num">Anchors not found</th></tr>
          <xsl:choose>
            <xsl:when test="function-available('set:distinct')">
              <xsl:call-template name="most-broken-rows">
                <xsl:with-param name="firsts" select="set:distinct(exsl:node-set($brokenListed)/broken/@k)/.."/>
              </xsl:call-template>
            </xsl:when>
            <xsl:otherwise>
              <xsl:variable name="byGroup">
                <xsl:for-each select="exsl:node-set($brokenListed)/broken">
                  <xsl:sort select="@k"/>
                  <xsl:sort select="@f"/>
                  <xsl:sort select="@i" data-type="number"/>
                  <xsl:copy-of select="."/>
                </xsl:for-each>
              </xsl:variable>
              <xsl:variable name="marked">
                <xsl:for-each select="exsl:node-set($byGroup)/broken">
                  <xsl:variable name="before" select="preceding-sibling::broken[1]"/>
                  <xsl:copy>
                    <xsl:copy-of select="@*"/>
                    <xsl:if test="not($before) or $before/@k != @k"><xsl:attribute name="l">1</xsl:attribute></xsl:if>
                    <xsl:if test="not($before) or $before/@k != @k or $before/@f != @f"><xsl:attribute name="nf">1</xsl:attribute></xsl:if>
                  </xsl:copy>
                </xsl:for-each>
              </xsl:variable>
              <xsl:call-template name="most-broken-rows">
                <xsl:with-param name="firsts" select="exsl:node-set($marked)/broken[@l]"/>
              </xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>
        </table>
      </section>
      <xsl:text>&#10;</xsl:text>
    </xsl:if>
  </xsl:template>

  <!-- The rows of the 20 most broken targets, from one element of each. -->
  <xsl:template name="most-broken-rows">
    <xsl:param name="firsts"/>
    <xsl:for-each select="$firsts">
      <xsl:sort data-type="number" order="descending" select="count(key('brokenByTarget', @k))"/>
      <xsl:sort select="translate(@t, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"/>
      <xsl:if test="position() &lt;= 20">
        <xsl:variable name="group" select="key('brokenByTarget', @k)"/>
        <xsl:variable name="project" select="string(@p)"/>
        <!-- As the group's first finding in the report spells it (set:distinct() gave that). -->
        <xsl:variable name="spelled">
          <xsl:choose>
            <xsl:when test="@l">
              <xsl:for-each select="$group">
                <xsl:sort select="@i" data-type="number"/>
                <xsl:if test="position() = 1"><xsl:value-of select="@t"/></xsl:if>
              </xsl:for-each>
            </xsl:when>
            <xsl:otherwise><xsl:value-of select="@t"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:text>&#10;</xsl:text>
        <tr data-target="{$spelled}">
          <td class="num"><xsl:value-of select="position()"/></td>
          <td><xsl:value-of select="$spelled"/></td>
          <td>
            <!-- The CHM as spelled, where the report names one of its CHM files so. -->
            <xsl:for-each select="$report">
              <xsl:variable name="known" select="key('projectByName', $project)[@Spelled]"/>
              <xsl:choose>
                <xsl:when test="$known"><xsl:value-of select="$known/@Spelled"/></xsl:when>
                <xsl:otherwise><xsl:value-of select="$project"/></xsl:otherwise>
              </xsl:choose>
            </xsl:for-each>
          </td>
          <td class="num"><xsl:value-of select="count($group)"/></td>
          <td class="num">
            <xsl:choose>
              <xsl:when test="@l"><xsl:value-of select="count($group[@nf])"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="count(set:distinct($group/@f))"/></xsl:otherwise>
            </xsl:choose>
          </td>
          <td class="num"><xsl:value-of select="count($group[@a])"/></td>
        </tr>
      </xsl:if>
    </xsl:for-each>
  </xsl:template>

  <!-- A file's section: its findings. -->
  <xsl:template match="File" mode="section">
    <xsl:param name="id"/>
    <xsl:param name="whole"/>
    <xsl:param name="titles"/>
    <xsl:variable name="chm" select="string(../../@Name)"/>
    <section class="file" id="{$id}">
      <h3><xsl:value-of select="concat(@Spelled, substring(@Name, 1 div not(@Spelled)))"/></h3>
      <xsl:choose>
        <xsl:when test="$whole">
          <!-- A whole-set check: every finding with its line and what it points to. -->
          <table class="findings whole">
            <xsl:for-each select="Errors/Error">
              <xsl:text>&#10;</xsl:text>
              <tr>
                <td><xsl:value-of select="Line"/></td>
                <td class="type {@Type}"><xsl:value-of select="@Type"/></td>
                <td>
                  <xsl:choose>
                    <xsl:when test="@Type='MissingFile'"><code><xsl:value-of select="Element"/></code></xsl:when>
                    <xsl:when test="@Type='BrokenEntry'"><xsl:value-of select="EntryName"/></xsl:when>
                    <xsl:when test="@Type='UnreferencedTopic'"><xsl:attribute name="class">none</xsl:attribute>no link, entry or default topic reaches it</xsl:when>
                    <xsl:when test="@Type='MissingProjectFile'">[FILES] <code><xsl:value-of select="Entry"/></code></xsl:when>
                    <xsl:when test="@Type='UnlistedFile'"><code><xsl:value-of select="Element"/></code> (not in [FILES])</xsl:when>
                    <xsl:when test="@Type='AliasTopicMissing' or @Type='UnmappedAlias'">[ALIAS] <xsl:value-of select="Alias"/></xsl:when>
                    <xsl:when test="@Type='UnaliasedNumber'">[MAP] <xsl:value-of select="Name"/> = <xsl:value-of select="Number"/></xsl:when>
                    <xsl:when test="@Type='NumberMappedTwice'">[MAP] <xsl:value-of select="Number"/>: <xsl:value-of select="Name"/> and <xsl:value-of select="OtherName"/></xsl:when>
                    <xsl:when test="@Type='UndefinedWindow'">Default Window <xsl:value-of select="Window"/></xsl:when>
                    <xsl:when test="@Type='CaseMismatch'">written <code><xsl:value-of select="Written"/></code></xsl:when>
                    <xsl:otherwise><xsl:value-of select="LinkText"/></xsl:otherwise>
                  </xsl:choose>
                </td>
                <td class="target"><xsl:value-of select="TargetFile"/>
                  <!-- The target's CHM, where it is another than the finding's own. -->
                  <xsl:if test="TargetProject[. != ''] != $chm">
                    <xsl:text> </xsl:text><span class="chm">in <xsl:value-of select="TargetProject"/></span>
                  </xsl:if></td>
                <xsl:choose>
                  <xsl:when test="string(Anchor) != ''"><td>#<xsl:value-of select="Anchor"/></td></xsl:when>
                  <xsl:when test="@Type='BrokenLink' or @Type='BrokenEntry' or @Type='MissingFile' or @Type='AliasTopicMissing'"><td class="none">(file missing)</td></xsl:when>
                  <xsl:otherwise><td></td></xsl:otherwise>
                </xsl:choose>
                <xsl:if test="$titles"><td><xsl:value-of select="TargetHeading"/></td></xsl:if>
              </tr>
            </xsl:for-each>
          </table>
        </xsl:when>
        <xsl:otherwise>
          <table class="findings classic">
            <xsl:for-each select="Errors/Error">
              <xsl:text>&#10;</xsl:text>
              <tr>
                <td class="type {@Type}"><xsl:value-of select="@Type"/></td>
                <td><xsl:value-of select="LinkText"/></td>
                <td class="target"><xsl:value-of select="TargetFile"/>
                  <!-- The target's CHM, where it is another than the finding's own. -->
                  <xsl:if test="TargetProject[. != ''] != $chm">
                    <xsl:text> </xsl:text><span class="chm">in <xsl:value-of select="TargetProject"/></span>
                  </xsl:if></td>
                <xsl:if test="$titles"><td><xsl:value-of select="TargetHeading"/></td></xsl:if>
              </tr>
            </xsl:for-each>
          </table>
        </xsl:otherwise>
      </xsl:choose>
    </section>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>

  <!-- The column headings of the findings' tables of a CHM file, once for all its files. -->
  <xsl:template name="findings-head">
    <xsl:param name="whole"/>
    <xsl:param name="titles"/>
    <xsl:choose>
      <xsl:when test="$whole">
        <table class="findings whole head"><tr><th>Line</th><th>Finding</th><th>Link text or entry</th><th>Target file</th><th>Anchor not found</th><xsl:if test="$titles"><th>Target heading</th></xsl:if></tr></table>
      </xsl:when>
      <xsl:otherwise>
        <table class="findings classic head"><tr><th>Finding</th><th>Link text</th><th>Target file</th><xsl:if test="$titles"><th>Target heading</th></xsl:if></tr></table>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The section id of a file of the sorted list (written in the table of contents and at
       the section, where it is one expression, not a template called per file): its id, and
       where another file's is the same, "~" and its place among its CHM's files, by the
       substring() of 1 div false() above. -->

  <!-- A CHM file's section id: "p-" and its name with each character of $unsafe made "_";
       where another CHM's name gives the same, "~" and its place in the report. -->
  <xsl:template name="project-id">
    <xsl:variable name="safe" select="translate(@Name, $unsafe, $blanks)"/>
    <xsl:value-of select="concat('p-', $safe)"/>
    <xsl:if test="count(../Project[translate(@Name, $unsafe, $blanks) = $safe]) &gt; 1">
      <xsl:value-of select="concat('~', count(preceding-sibling::Project) + 1)"/>
    </xsl:if>
  </xsl:template>

  <!-- Shows the filter box and narrows the findings to those whose text, or whose file's name,
       holds the text typed, and that are of the type chosen; a file or CHM without a finding
       left is hidden, in the table of contents too. -->
  <xsl:template name="filter-script">
    <script><xsl:text disable-output-escaping="yes"><![CDATA[
(function () {
  var form = document.getElementById('filter');
  if (!form || !document.querySelectorAll) return;
  form.hidden = false;
  document.body.className += ' filtering';
  var text = document.getElementById('filter-text');
  var type = document.getElementById('filter-type');
  var shown = document.getElementById('filter-count');
  var units = null, groups = [], total = 0, timer = 0;
  var picked = null; // a target picked in the most broken targets, its findings alone shown
  // The sections with their rows and table of contents entries, read once, at the first use.
  function collect() {
    var entries = {}, links = document.querySelectorAll('.toc a[href^="#"]');
    for (var i = 0; i < links.length; i++) {
      var entry = links[i].parentNode; // a file's item, or the summary of a CHM's list
      if (entry.tagName === 'SUMMARY') entry = entry.parentNode;
      entries[links[i].getAttribute('href').substring(1)] = entry;
    }
    units = [];
    var sections = document.querySelectorAll('section.file');
    for (var s = 0; s < sections.length; s++) {
      var section = sections[s], heading = section.querySelector('h3'), group = section.parentNode;
      if (groups.length === 0 || groups[groups.length - 1].node !== group)
        groups.push({ node: group, entry: entries[group.id] || null, any: false });
      var unit = { section: section, entry: entries[section.id] || null, rows: [],
                   name: heading ? heading.textContent.toLowerCase() : '',
                   group: groups[groups.length - 1] };
      var types = section.querySelectorAll('td.type'); // one in each finding's row
      for (var r = 0; r < types.length; r++) {
        var tr = types[r].parentNode, cell = tr.querySelector('td.target');
        unit.rows.push({ tr: tr, type: types[r].textContent, text: tr.textContent.toLowerCase(),
                         target: cell && cell.firstChild ? cell.firstChild.nodeValue.replace(/^\s+|\s+$/g, '').toLowerCase() : '' });
      }
      total += types.length;
      units.push(unit);
    }
  }
  function show(node, visible) {
    if (node && node.hidden === visible) node.hidden = !visible;
  }
  function apply() {
    if (!units) collect();
    var wanted = text.value.replace(/^\s+|\s+$/g, '').toLowerCase(), kind = type.value;
    var count = 0, g, u, r;
    for (g = 0; g < groups.length; g++) groups[g].any = false;
    for (u = 0; u < units.length; u++) {
      var unit = units[u], any = false;
      var byName = wanted === '' || unit.name.indexOf(wanted) >= 0;
      for (r = 0; r < unit.rows.length; r++) {
        var row = unit.rows[r];
        var keep = (kind === '' || row.type === kind) &&
                   (picked !== null ? row.target === picked : byName || row.text.indexOf(wanted) >= 0);
        show(row.tr, keep);
        if (keep) { any = true; ++count; }
      }
      show(unit.section, any);
      show(unit.entry, any);
      if (any) unit.group.any = true;
    }
    for (g = 0; g < groups.length; g++) {
      show(groups[g].node, groups[g].any);
      show(groups[g].entry, groups[g].any);
    }
    shown.textContent = count === total ? '' : count + ' of ' + total + ' findings shown';
  }
  function later() { picked = null; clearTimeout(timer); timer = setTimeout(apply, 150); }
  text.addEventListener('input', later);
  type.addEventListener('change', apply);
  // A most broken target picked: its findings alone, of every type, the filter box in view.
  var targets = document.querySelectorAll('table.targets tr[data-target]');
  for (var t = 0; t < targets.length; t++)
    targets[t].addEventListener('click', function () {
      var target = this.getAttribute('data-target');
      picked = target.toLowerCase();
      text.value = target;
      type.value = '';
      apply();
      form.scrollIntoView();
    });
})();
]]></xsl:text></script>
  </xsl:template>
</xsl:stylesheet>
