<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows a Brenvik merge report: the outcome of the run in words (complete, or stopped at the
     format check, when the duplicate check never ran; read from its remarks), the counts by
     finding type and by file, a table of contents of the files with findings, each such file's
     section (its format error, or its duplicated event IDs with the other files that hold
     them), the duplicate IDs one by one, the remarks. Files and IDs are in natural order (T_2
     before T_10), names as the report spells them. The page's script shows a filter box that
     narrows the findings by text or type; without script every finding is shown.
     The lists of a large report stay light for the browser: sections laid out only when they
     are scrolled to, one row of column headings per list, no indentation. The table of files
     is made in merge order and sorted through EXSLT's node-set() (xsltproc and the browsers
     have it), so that each file's place in the merge costs nothing. A run that checked the
     events' help targets also shows the broken ones, by help file, with their count. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:exsl="http://exslt.org/common" exclude-result-prefixes="exsl">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>

  <!-- What a name loses in an id: blanks and what a link to the id would have to escape. -->
  <xsl:variable name="unsafe" select="concat(' &#9;&#10;&#13;#%&lt;&gt;&amp;?/\`~&quot;', &quot;'&quot;)"/>
  <xsl:variable name="blanks" select="'________________'"/>
  <xsl:variable name="formatRemark" select="'Error in Tav file : '"/>

  <xsl:key name="fileByName" match="File" use="@Name"/>
  <xsl:key name="fileBySafeName" match="File"
           use="translate(@Name, concat(' &#9;&#10;&#13;#%&lt;&gt;&amp;?/\`~&quot;', &quot;'&quot;), '________________')"/>
  <xsl:key name="duplicateByFile" match="Duplicate" use="Location"/>
  <xsl:key name="targetByHelpFile" match="Target" use="@HelpFile"/>
  <xsl:key name="groupBySafeId" match="Duplicates"
           use="translate(@EventID, concat(' &#9;&#10;&#13;#%&lt;&gt;&amp;?/\`~&quot;', &quot;'&quot;), '________________')"/>
  <!-- The format check names the file it stopped at, then what it found there, line by line. -->
  <xsl:key name="formatErrorByFile" match="Section[starts-with(., 'Error in Tav file : ')]"
           use="substring-after(., 'Error in Tav file : ')"/>
  <xsl:key name="formatDetail"
           match="Section[not(starts-with(., 'Error in Tav file : '))
                  and . != 'ID duplicates were found in Tav files' and . != 'Tav files succesfully combined']"
           use="generate-id(preceding-sibling::Section[starts-with(., 'Error in Tav file : ')][1])"/>

  <xsl:variable name="formatErrors" select="/Brenvik/Report/Section[starts-with(., $formatRemark)]"/>
  <xsl:variable name="groups" select="/Brenvik/Errors/Error/Duplicates"/>
  <xsl:variable name="occurrences" select="$groups/Duplicate"/>
  <xsl:variable name="targets" select="/Brenvik/Targets/Target"/>
  <!-- The files with findings, each name once (two folders can give a name twice). -->
  <xsl:variable name="filesWithFindings"
                select="/Brenvik/Files/File[generate-id() = generate-id(key('fileByName', @Name)[1])]
                        [key('duplicateByFile', @Name) or key('formatErrorByFile', @Name)]"/>

  <xsl:template match="/Brenvik">
    <html lang="en">
      <head>
        <meta charset="utf-8"/>
        <meta name="generator" content="Brenvik"/>
        <title>Brenvik report</title>
        <style>
          body { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 14px; color: #222;
                 margin: 24px; background: #fafafa; }
          h1 { font-size: 22px; margin: 0 0 4px 0; }
          h2 { font-size: 16px; margin: 28px 0 8px 0; border-bottom: 1px solid #ccc; padding-bottom: 4px; }
          h3 { font-size: 14px; margin: 14px 0 6px 0; }
          a { color: #1a4f9c; }
          .outcome { font-size: 16px; margin: 10px 0; padding: 2px 12px; border-radius: 6px;
                     background: #fff; border: 1px solid #ddd; }
          .outcome p { margin: 6px 0; }
          .outcome.complete { border-left: 6px solid #2e7d32; }
          .outcome.stopped { border-left: 6px solid #c62828; background: #fff3f3; }
          .outcome ul { margin: 4px 0 8px 0; font-size: 14px; }
          .summary { display: flex; flex-wrap: wrap; gap: 12px; margin: 12px 0; }
          .figure { background: #fff; border: 1px solid #ddd; border-radius: 6px; padding: 8px 14px; }
          .figure b { display: block; font-size: 18px; }
          .ok { border-left: 6px solid #2e7d32; }
          .bad { border-left: 6px solid #c62828; }
          .bad b { color: #c62828; }
          table { border-collapse: collapse; background: #fff; margin-bottom: 12px; }
          th, td { border: 1px solid #ddd; padding: 4px 10px; text-align: left; vertical-align: top; }
          th { background: #eee; }
          .num { text-align: right; }
          .type { font-weight: bold; color: #c62828; white-space: nowrap; }
          .dup h3 { font-size: 15px; color: #c62828; margin: 16px 0 6px 0; }
          ul.remarks li { margin: 2px 0; }
          ul.remarks li.error { color: #c62828; font-weight: bold; }
          .none { color: #666; font-style: italic; }
          /* A long list scrolls in a box of its own, its headings in view. */
          .box { max-height: 50vh; overflow: auto; display: inline-block; border: 1px solid #ddd; }
          .box table { margin: 0; }
          .box th { position: sticky; top: 0; }
          .toc { background: #fff; border: 1px solid #ddd; border-radius: 6px; padding: 4px 12px 8px 12px; margin-top: 16px;
                 max-height: 45vh; overflow: auto; }
          .toc h2 { margin-top: 8px; }
          .toc ol { display: grid; grid-template-columns: repeat(auto-fill, minmax(20em, 1fr));
                    gap: 0 16px; margin: 0; padding-left: 0; list-style: none; }
          .toc li { white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
          /* 42 px high in all; the headings of the lists stay right below it. */
          .filter { position: sticky; top: 0; z-index: 2; height: 28px; box-sizing: content-box; background: #e8eef8; border: 1px solid #b8c8e0;
                    border-radius: 6px 6px 0 0; padding: 6px 10px; margin: 12px 0; }
          .filter input { width: 28em; }
          section.unit { content-visibility: auto; contain-intrinsic-size: auto 70px; }
          section.unit h3 { margin: 10px 0 4px 0; }
          /* The tables of a list share their columns, so that one heading serves all. */
          table.findings { table-layout: fixed; width: 100%; margin: 0; }
          table.findings td { overflow-wrap: anywhere; }
          table.head { position: sticky; top: 0; z-index: 1; box-shadow: 0 2px 3px rgba(0,0,0,.15); }
          /* Below the filter box, a pixel under its edge: no row shows between the two. */
          .filtering table.head { top: 41px; }
          /* A section a link leads to shows below the headings that stay on top. */
          section.unit { scroll-margin-top: 40px; }
          .filtering section.unit { scroll-margin-top: 84px; }
          table.byfile tr > :nth-child(1), table.byfile tr > :nth-child(4),
          table.byfile tr > :nth-child(6) { width: 13%; }
          table.byfile tr > :nth-child(2), table.byfile tr > :nth-child(3) { width: 4.5em; }
          table.byfile tr > :nth-child(5) { width: 10%; }
          table.byid tr > :nth-child(1) { width: 16%; }
          table.bytarget tr > :nth-child(1), table.bytarget tr > :nth-child(2) { width: 14%; }
          table.bytarget tr > :nth-child(3) { width: 4.5em; }
          table.bytarget tr > :nth-child(4) { width: 7em; }
          table.bytarget tr > :nth-child(5) { width: 16%; }
          table.byid tr > :nth-child(3), table.byid tr > :nth-child(4),
          table.byid tr > :nth-child(8), table.byid tr > :nth-child(10) { width: 4.5em; }
        </style>
      </head>
      <body>
        <h1>Brenvik merge report</h1>
        <xsl:text>&#10;</xsl:text>
        <xsl:call-template name="outcome"/>
        <div class="summary" id="counts">
          <div class="figure"><span>Files</span><b><xsl:value-of select="NoOfFiles"/></b></div>
          <div class="figure"><span>Entries</span><b><xsl:value-of select="sum(Files/File/@Entries[. &gt;= 0])"/></b></div>
          <xsl:choose>
            <xsl:when test="$groups or $formatErrors">
              <div class="figure bad"><span>Errors found</span>
                <b><xsl:value-of select="count($groups) + count($formatErrors)"/></b></div>
            </xsl:when>
            <xsl:otherwise>
              <div class="figure ok"><span>Errors found</span><b>0</b></div>
            </xsl:otherwise>
          </xsl:choose>
          <div class="figure"><span>Format errors</span><b><xsl:value-of select="count($formatErrors)"/></b></div>
          <div class="figure"><span>Duplicated IDs</span><b>
            <xsl:choose>
              <xsl:when test="$formatErrors">not checked</xsl:when>
              <xsl:otherwise><xsl:value-of select="count($groups)"/></xsl:otherwise>
            </xsl:choose></b></div>
          <div class="figure"><span>Duplicate occurrences</span><b>
            <xsl:choose>
              <xsl:when test="$formatErrors">not checked</xsl:when>
              <xsl:otherwise><xsl:value-of select="count($occurrences)"/></xsl:otherwise>
            </xsl:choose></b></div>
          <div class="figure"><span>Files with findings</span><b><xsl:value-of select="count($filesWithFindings)"/></b></div>
          <xsl:if test="Targets">
            <div id="targets-count">
              <xsl:attribute name="class">figure <xsl:choose><xsl:when test="$targets">bad</xsl:when><xsl:otherwise>ok</xsl:otherwise></xsl:choose></xsl:attribute>
              <span>Broken help targets</span><b><xsl:value-of select="count($targets)"/></b>
              <span>of <xsl:value-of select="Targets/@Events"/> events</span></div>
          </xsl:if>
          <div class="figure"><span>Duration</span><b><xsl:value-of select="Duration"/></b></div>
          <div class="figure"><span>Date</span><b><xsl:value-of select="Date"/>
            <xsl:text> </xsl:text><xsl:value-of select="Time"/></b></div>
        </div>
        <xsl:text>&#10;</xsl:text>

        <h2 id="files">Files</h2>
        <xsl:choose>
          <xsl:when test="Files/File">
            <div class="box">
            <table class="files">
              <tr><th class="num">Merge order</th><th>File</th><th class="num">Entries</th>
                  <xsl:choose>
                    <xsl:when test="$formatErrors"><th>Format error</th></xsl:when>
                    <xsl:otherwise><th class="num">Duplicate occurrences</th><th class="num">Duplicated IDs</th></xsl:otherwise>
                  </xsl:choose></tr>
              <!-- The rows made in merge order, where a file's place is its position, then
                   put in natural order. -->
              <xsl:variable name="rows">
                <xsl:for-each select="Files/File">
                  <xsl:variable name="found" select="key('duplicateByFile', @Name)"/>
                  <xsl:variable name="formatError" select="key('formatErrorByFile', @Name)"/>
                  <row name="{@Name}">
                    <tr>
                      <td class="num"><xsl:value-of select="position()"/></td>
                      <td>
                        <xsl:choose>
                          <xsl:when test="$found or $formatError">
                            <a><xsl:attribute name="href">#<xsl:call-template name="file-id">
                              <xsl:with-param name="name" select="@Name"/>
                            </xsl:call-template></xsl:attribute><xsl:value-of select="@Name"/></a>
                          </xsl:when>
                          <xsl:otherwise><xsl:value-of select="@Name"/></xsl:otherwise>
                        </xsl:choose>
                      </td>
                      <td class="num"><xsl:value-of select="@Entries"/></td>
                      <xsl:choose>
                        <xsl:when test="$formatErrors"><td><xsl:if test="$formatError">yes</xsl:if></td></xsl:when>
                        <xsl:otherwise>
                          <td class="num"><xsl:value-of select="count($found)"/></td>
                          <td class="num"><xsl:value-of select="count($found/..)"/></td>
                        </xsl:otherwise>
                      </xsl:choose>
                    </tr>
                  </row>
                </xsl:for-each>
              </xsl:variable>
              <xsl:for-each select="exsl:node-set($rows)/row">
                <xsl:sort select="translate(substring(@name, 1, string-length(substring-before(concat(translate(@name, '0123456789', '0000000000'), '0'), '0'))), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
                <xsl:sort data-type="number" select="substring-before(concat(substring(@name, string-length(substring-before(concat(translate(@name, '0123456789', '0000000000'), '0'), '0')) + 1), '|'), substring(concat(translate(substring(@name, string-length(substring-before(concat(translate(@name, '0123456789', '0000000000'), '0'), '0')) + 1), '0123456789', ''), '|'), 1, 1))"/>
                <xsl:sort select="@name"/>
                <xsl:text>&#10;</xsl:text>
                <xsl:copy-of select="tr"/>
              </xsl:for-each>
            </table>
            </div>
          </xsl:when>
          <xsl:otherwise><p class="none">No files.</p></xsl:otherwise>
        </xsl:choose>
        <xsl:text>&#10;</xsl:text>

        <xsl:if test="$filesWithFindings">
          <nav class="toc" id="toc">
            <h2>Files with findings</h2>
            <ol>
              <xsl:for-each select="$filesWithFindings">
                <xsl:sort select="translate(substring(@Name, 1, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0'))), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
                <xsl:sort data-type="number" select="substring-before(concat(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '|'), substring(concat(translate(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '0123456789', ''), '|'), 1, 1))"/>
                <xsl:sort select="@Name"/>
                <li><a><xsl:attribute name="href">#<xsl:call-template name="file-id">
                    <xsl:with-param name="name" select="@Name"/>
                  </xsl:call-template></xsl:attribute><xsl:value-of select="@Name"/></a>
                  <xsl:text> (</xsl:text>
                  <xsl:choose>
                    <xsl:when test="key('formatErrorByFile', @Name)">format error</xsl:when>
                    <xsl:otherwise><xsl:value-of select="count(key('duplicateByFile', @Name))"/></xsl:otherwise>
                  </xsl:choose>)</li>
                <xsl:text>&#10;</xsl:text>
              </xsl:for-each>
            </ol>
          </nav>
          <xsl:text>&#10;</xsl:text>
        </xsl:if>

        <xsl:if test="$filesWithFindings or $groups or $targets">
          <form class="filter" id="filter" hidden="hidden" onsubmit="return false">
            <label>Filter: <input type="search" id="filter-text"
                                  placeholder="text of a finding, an ID or a file name"/></label>
            <xsl:text> </xsl:text>
            <label>Type: <select id="filter-type">
              <option value="">all</option>
              <xsl:if test="$formatErrors"><option value="FormatError">FormatError (<xsl:value-of select="count($formatErrors)"/>)</option></xsl:if>
              <xsl:if test="$groups"><option value="Duplicate">Duplicate (<xsl:value-of select="count($occurrences)"/>)</option></xsl:if>
              <xsl:if test="$targets"><option value="BrokenTarget">BrokenTarget (<xsl:value-of select="count($targets)"/>)</option></xsl:if>
            </select></label>
            <xsl:text> </xsl:text>
            <span id="filter-count"></span>
          </form>
          <xsl:text>&#10;</xsl:text>
        </xsl:if>

        <xsl:if test="Targets">
          <xsl:call-template name="targets"/>
        </xsl:if>

        <xsl:if test="$filesWithFindings">
          <div class="group" id="by-file">
            <h2>Findings by file</h2>
            <xsl:if test="$occurrences">
              <table class="findings byfile head"><tr><th>Duplicated ID</th><th>Event</th><th>Line</th>
                <th>Source</th><th>Master</th><th>Topic</th><th>Also in</th></tr></table>
            </xsl:if>
            <xsl:text>&#10;</xsl:text>
            <xsl:for-each select="$filesWithFindings">
              <xsl:sort select="translate(substring(@Name, 1, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0'))), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
              <xsl:sort data-type="number" select="substring-before(concat(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '|'), substring(concat(translate(substring(@Name, string-length(substring-before(concat(translate(@Name, '0123456789', '0000000000'), '0'), '0')) + 1), '0123456789', ''), '|'), 1, 1))"/>
              <xsl:sort select="@Name"/>
              <xsl:call-template name="file-section"/>
            </xsl:for-each>
          </div>
        </xsl:if>

        <h2 id="duplicates">Duplicate event IDs</h2>
        <xsl:choose>
          <xsl:when test="$formatErrors">
            <p class="none notrun">The duplicate check did not run: the format check found errors.</p>
          </xsl:when>
          <xsl:when test="$groups">
            <div class="group" id="by-id">
              <table class="findings byid head"><tr><th>File</th><th>Source</th><th>Event</th><th>Line</th>
                <th>Master</th><th>Slave</th><th>Topic</th><th>Priority</th><th>Window</th><th>Context</th></tr></table>
              <xsl:text>&#10;</xsl:text>
              <xsl:for-each select="$groups">
                <xsl:sort select="translate(substring(@EventID, 1, string-length(substring-before(concat(translate(@EventID, '0123456789', '0000000000'), '0'), '0'))), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
                <xsl:sort data-type="number" select="substring-before(concat(substring(@EventID, string-length(substring-before(concat(translate(@EventID, '0123456789', '0000000000'), '0'), '0')) + 1), '|'), substring(concat(translate(substring(@EventID, string-length(substring-before(concat(translate(@EventID, '0123456789', '0000000000'), '0'), '0')) + 1), '0123456789', ''), '|'), 1, 1))"/>
                <xsl:sort select="@EventID"/>
                <section class="dup unit">
                  <xsl:attribute name="id"><xsl:call-template name="group-id"/></xsl:attribute>
                  <h3>ID <xsl:value-of select="@EventID"/> occurs <xsl:value-of select="count(Duplicate)"/> times</h3>
                  <table class="findings byid">
                    <xsl:for-each select="Duplicate">
                      <xsl:text>&#10;</xsl:text>
                      <tr data-type="Duplicate">
                        <td><xsl:call-template name="file-link">
                          <xsl:with-param name="name" select="string(Location)"/>
                        </xsl:call-template></td>
                        <td><xsl:value-of select="Source"/></td>
                        <td class="num"><xsl:value-of select="EventNumber"/></td>
                        <td class="num"><xsl:value-of select="LineNumber"/></td>
                        <td><xsl:value-of select="Master"/></td>
                        <td><xsl:value-of select="Slave"/></td>
                        <td><xsl:value-of select="Topic"/></td>
                        <td class="num"><xsl:value-of select="Priority"/></td>
                        <td><xsl:value-of select="Window"/></td>
                        <td class="num"><xsl:value-of select="Context"/></td>
                      </tr>
                    </xsl:for-each>
                  </table>
                </section>
                <xsl:text>&#10;</xsl:text>
              </xsl:for-each>
            </div>
          </xsl:when>
          <xsl:otherwise><p class="none">No duplicate IDs.</p></xsl:otherwise>
        </xsl:choose>

        <h2 id="remarks">Remarks</h2>
        <xsl:choose>
          <xsl:when test="Report/Section">
            <ul class="remarks">
              <xsl:for-each select="Report/Section">
                <li>
                  <xsl:if test="starts-with(., $formatRemark) or starts-with(., 'ID duplicates')">
                    <xsl:attribute name="class">error</xsl:attribute>
                  </xsl:if>
                  <xsl:value-of select="."/>
                </li>
                <xsl:text>&#10;</xsl:text>
              </xsl:for-each>
            </ul>
          </xsl:when>
          <xsl:otherwise><p class="none">No remarks.</p></xsl:otherwise>
        </xsl:choose>
        <xsl:if test="$filesWithFindings or $groups or $targets">
          <xsl:call-template name="filter-script"/>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <!-- The outcome in words. A run writes its report when every stage ran, or when the format
       check found an error: then it stopped there, and neither looked for duplicate IDs nor
       combined the files. (A cancelled run writes none.) -->
  <xsl:template name="outcome">
    <xsl:variable name="brokenTargets">
      <xsl:if test="$targets">
        <xsl:text> </xsl:text><xsl:value-of select="count($targets)"/>
        <xsl:choose><xsl:when test="count($targets) = 1"> help target of the events is broken</xsl:when><xsl:otherwise> help targets of the events are broken</xsl:otherwise></xsl:choose>
        <xsl:text> (see Help targets).</xsl:text>
      </xsl:if>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$formatErrors">
        <div class="outcome stopped" id="outcome">
          <p>Outcome: <b>stopped at the format check</b>. The format check found errors in
            <xsl:for-each select="$formatErrors">
              <xsl:if test="position() &gt; 1">, </xsl:if>
              <xsl:value-of select="substring-after(., $formatRemark)"/>
            </xsl:for-each>.
            <b>The duplicate check did not run</b>, and the files were not combined.</p>
          <ul>
            <xsl:for-each select="key('formatDetail', generate-id($formatErrors[1]))">
              <li><xsl:value-of select="."/></li>
            </xsl:for-each>
          </ul>
        </div>
      </xsl:when>
      <xsl:when test="$groups">
        <div class="outcome complete" id="outcome">
          <p>Outcome: <b>complete</b>. The duplicate check found <xsl:value-of select="count($groups)"/>
            <xsl:choose><xsl:when test="count($groups) = 1"> duplicated event ID</xsl:when><xsl:otherwise> duplicated event IDs</xsl:otherwise></xsl:choose>
            (<xsl:value-of select="count($occurrences)"/> occurrences in
            <xsl:value-of select="count($filesWithFindings)"/>
            <xsl:choose><xsl:when test="count($filesWithFindings) = 1"> file</xsl:when><xsl:otherwise> files</xsl:otherwise></xsl:choose>); the files were not combined.<xsl:value-of select="$brokenTargets"/></p>
        </div>
      </xsl:when>
      <xsl:otherwise>
        <div class="outcome complete" id="outcome">
          <p>Outcome: <b>complete</b>. No duplicate event IDs<xsl:if test="Report/Section[. = 'Tav files succesfully combined']">;
            the files were combined</xsl:if>.<xsl:value-of select="$brokenTargets"/></p>
        </div>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>

  <!-- The events' help targets that are not there, by help file, each file with its count; what
       could not be checked. -->
  <xsl:template name="targets">
    <div class="group" id="targets">
      <h2>Help targets: <xsl:value-of select="count($targets)"/> broken</h2>
      <p>
        <xsl:text>The targets of </xsl:text><xsl:value-of select="Targets/@Events"/>
        <xsl:text> events were looked for in the help files of </xsl:text>
        <code><xsl:value-of select="Targets/@HelpDir"/></code>
        <xsl:text>: their help files, topics, anchors, contexts and windows.</xsl:text>
      </p>
      <xsl:choose>
        <xsl:when test="$targets">
          <table class="findings bytarget head"><tr><th>Event ID</th><th>Tav file</th><th>Line</th>
            <th>Element</th><th>Value</th><th>Why it is broken</th></tr></table>
          <xsl:text>&#10;</xsl:text>
          <xsl:for-each select="$targets[generate-id() = generate-id(key('targetByHelpFile', @HelpFile)[1])]">
            <xsl:sort select="translate(@HelpFile, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
            <xsl:variable name="inFile" select="key('targetByHelpFile', @HelpFile)"/>
            <section class="target unit">
              <xsl:attribute name="id">t-<xsl:value-of select="translate(@HelpFile, $unsafe, $blanks)"/></xsl:attribute>
              <h3><xsl:value-of select="@HelpFile"/> (<xsl:value-of select="count($inFile)"/>)</h3>
              <table class="findings bytarget">
                <xsl:for-each select="$inFile">
                  <xsl:text>&#10;</xsl:text>
                  <tr data-type="BrokenTarget">
                    <td><xsl:value-of select="@EventID"/></td>
                    <td><xsl:value-of select="@File"/></td>
                    <td class="num"><xsl:value-of select="@Line"/></td>
                    <td><xsl:value-of select="@Element"/></td>
                    <td><xsl:value-of select="@Value"/></td>
                    <td><xsl:value-of select="."/></td>
                  </tr>
                </xsl:for-each>
              </table>
            </section>
            <xsl:text>&#10;</xsl:text>
          </xsl:for-each>
        </xsl:when>
        <xsl:otherwise><p class="none">Every event's help target was found.</p></xsl:otherwise>
      </xsl:choose>
      <xsl:if test="Targets/Remark">
        <h3>Not checked</h3>
        <ul class="remarks">
          <xsl:for-each select="Targets/Remark">
            <li><xsl:value-of select="."/></li>
            <xsl:text>&#10;</xsl:text>
          </xsl:for-each>
        </ul>
      </xsl:if>
    </div>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>

  <!-- A file's section: its format error, or its duplicated IDs, each with its group and the
       other files that hold it. -->
  <xsl:template name="file-section">
    <section class="file unit">
      <xsl:attribute name="id"><xsl:call-template name="file-id">
        <xsl:with-param name="name" select="@Name"/>
      </xsl:call-template></xsl:attribute>
      <h3><xsl:value-of select="@Name"/></h3>
      <xsl:variable name="formatError" select="key('formatErrorByFile', @Name)"/>
      <xsl:if test="$formatError">
        <table>
          <tr><th>Finding</th><th>What the format check found</th></tr>
          <xsl:for-each select="$formatError">
            <tr data-type="FormatError">
              <td class="type FormatError">FormatError</td>
              <td>
                <xsl:for-each select="key('formatDetail', generate-id())">
                  <xsl:if test="position() &gt; 1"><br/></xsl:if>
                  <xsl:value-of select="."/>
                </xsl:for-each>
              </td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:if>
      <xsl:variable name="found" select="key('duplicateByFile', @Name)"/>
      <xsl:if test="$found">
        <table class="findings byfile">
          <xsl:for-each select="$found">
            <xsl:sort data-type="number" select="LineNumber"/>
            <xsl:variable name="here" select="string(Location)"/>
            <xsl:variable name="others" select="../Duplicate[Location != $here]"/>
            <xsl:text>&#10;</xsl:text>
            <tr data-type="Duplicate">
              <td><a><xsl:attribute name="href">#<xsl:for-each select=".."><xsl:call-template name="group-id"/></xsl:for-each></xsl:attribute>
                <xsl:value-of select="../@EventID"/></a></td>
              <td class="num"><xsl:value-of select="EventNumber"/></td>
              <td class="num"><xsl:value-of select="LineNumber"/></td>
              <td><xsl:value-of select="Source"/></td>
              <td><xsl:value-of select="Master"/></td>
              <td><xsl:value-of select="Topic"/></td>
              <td>
                <!-- Names only: the ID's own section links to the files. -->
                <xsl:for-each select="$others">
                  <xsl:if test="position() &gt; 1">, </xsl:if>
                  <xsl:value-of select="Location"/>
                  <xsl:text> line </xsl:text><xsl:value-of select="LineNumber"/>
                </xsl:for-each>
                <xsl:if test="count($others) + 1 &lt; count(../Duplicate)">
                  <xsl:if test="$others">; </xsl:if>
                  <xsl:text>this file, line </xsl:text>
                  <xsl:for-each select="../Duplicate[Location = $here][generate-id() != generate-id(current())]">
                    <xsl:if test="position() &gt; 1">, </xsl:if>
                    <xsl:value-of select="LineNumber"/>
                  </xsl:for-each>
                </xsl:if>
              </td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:if>
    </section>
    <xsl:text>&#10;</xsl:text>
  </xsl:template>

  <!-- A file's name, a link to its section when it has one. -->
  <xsl:template name="file-link">
    <xsl:param name="name"/>
    <xsl:choose>
      <xsl:when test="$name != '' and key('fileByName', $name)">
        <a><xsl:attribute name="href">#<xsl:call-template name="file-id">
          <xsl:with-param name="name" select="$name"/>
        </xsl:call-template></xsl:attribute><xsl:value-of select="$name"/></a>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$name"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A file's section id: "f-" and its name with each character of $unsafe made "_"; where
       another name gives the same, "~" and the place of the name's first file in the report. -->
  <xsl:template name="file-id">
    <xsl:param name="name"/>
    <xsl:variable name="safe" select="translate($name, $unsafe, $blanks)"/>
    <xsl:value-of select="concat('f-', $safe)"/>
    <xsl:if test="key('fileBySafeName', $safe)[@Name != $name]">
      <xsl:value-of select="concat('~', count(key('fileByName', $name)[1]/preceding-sibling::File) + 1)"/>
    </xsl:if>
  </xsl:template>

  <!-- A duplicated ID's section id: "d-" and the ID made safe as above; where another group's
       ID gives the same, "~" and the group's place in the report. -->
  <xsl:template name="group-id">
    <xsl:variable name="safe" select="translate(@EventID, $unsafe, $blanks)"/>
    <xsl:value-of select="concat('d-', $safe)"/>
    <xsl:if test="key('groupBySafeId', $safe)[2]">
      <xsl:value-of select="concat('~', count(../preceding-sibling::Error) + 1)"/>
    </xsl:if>
  </xsl:template>

  <!-- Shows the filter box and narrows the findings to those whose text, or whose section's
       heading, holds the text typed, and that are of the type chosen; a section without a
       finding left is hidden, in the table of contents too. -->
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
  var units = null, total = 0, timer = 0;
  // The sections with their rows and table of contents entries, read once, at the first use.
  function collect() {
    var entries = {}, links = document.querySelectorAll('.toc a[href^="#"]');
    for (var i = 0; i < links.length; i++)
      entries[links[i].getAttribute('href').substring(1)] = links[i].parentNode;
    units = [];
    var sections = document.querySelectorAll('section.unit');
    for (var s = 0; s < sections.length; s++) {
      var section = sections[s], heading = section.querySelector('h3');
      var unit = { section: section, entry: entries[section.id] || null, rows: [],
                   name: heading ? heading.textContent.toLowerCase() : '' };
      var trs = section.querySelectorAll('tr[data-type]');
      for (var r = 0; r < trs.length; r++)
        unit.rows.push({ tr: trs[r], type: trs[r].getAttribute('data-type'),
                         text: trs[r].textContent.toLowerCase() });
      if (section.className.indexOf('file') >= 0) total += trs.length;
      units.push(unit);
    }
  }
  function show(node, visible) {
    if (node && node.hidden === visible) node.hidden = !visible;
  }
  function apply() {
    if (!units) collect();
    var wanted = text.value.replace(/^\s+|\s+$/g, '').toLowerCase(), kind = type.value;
    var count = 0;
    for (var u = 0; u < units.length; u++) {
      var unit = units[u], any = false;
      var byName = wanted === '' || unit.name.indexOf(wanted) >= 0;
      for (var r = 0; r < unit.rows.length; r++) {
        var row = unit.rows[r];
        var keep = (kind === '' || row.type === kind) && (byName || row.text.indexOf(wanted) >= 0);
        show(row.tr, keep);
        if (keep) { any = true; if (unit.section.className.indexOf('file') >= 0) ++count; }
      }
      show(unit.section, any);
      show(unit.entry, any);
    }
    shown.textContent = count === total ? '' : count + ' of ' + total + ' findings by file shown';
  }
  function later() { clearTimeout(timer); timer = setTimeout(apply, 150); }
  text.addEventListener('input', later);
  type.addEventListener('change', apply);
})();
]]></xsl:text></script>
  </xsl:template>
</xsl:stylesheet>
