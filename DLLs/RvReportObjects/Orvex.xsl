<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows an Orvex link report: a summary line, the findings per CHM file (broken and mismatched
     links; in a whole-set check also missing files, broken contents and index entries and
     unreferenced topics, each with the line of its source), the remarks. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-system="about:legacy-compat"/>

  <xsl:template match="/Orvex">
    <xsl:variable name="errors" select="Projects/Project/Files/File/Errors/Error"/>
    <html lang="en">
      <head>
        <meta charset="utf-8"/>
        <title>Orvex report</title>
        <style>
          body { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 14px; color: #222;
                 margin: 24px; background: #fafafa; }
          h1 { font-size: 22px; margin: 0 0 4px 0; }
          h2 { font-size: 17px; margin: 28px 0 8px 0; border-bottom: 1px solid #ccc; padding-bottom: 4px; }
          h3 { font-size: 14px; margin: 14px 0 6px 0; font-family: monospace; }
          .summary { display: flex; flex-wrap: wrap; gap: 12px; margin: 12px 0; }
          .figure { background: #fff; border: 1px solid #ddd; border-radius: 6px; padding: 8px 14px; }
          .figure b { display: block; font-size: 18px; }
          .ok { border-left: 6px solid #2e7d32; }
          .bad { border-left: 6px solid #c62828; }
          .bad b { color: #c62828; }
          table { border-collapse: collapse; background: #fff; margin-bottom: 10px; }
          th, td { border: 1px solid #ddd; padding: 4px 10px; text-align: left; vertical-align: top; }
          th { background: #eee; }
          .type { font-weight: bold; color: #c62828; white-space: nowrap; }
          .type.LinkMismatch { color: #b26a00; }
          .type.UnreferencedTopic { color: #555; }
          .type.MissingFile, .type.BrokenEntry { color: #ad1457; }
          .none { color: #666; font-style: italic; }
          ul.remarks li { margin: 2px 0; }
          .remarkline { background: #fff8e1; border: 1px solid #ffe082; padding: 6px 10px; }
        </style>
      </head>
      <body>
        <h1>Orvex link report</h1>
        <div class="summary">
          <div class="figure"><span>CHM files</span><b><xsl:value-of select="NoOfFiles"/></b></div>
          <div class="figure"><span>Files in them</span><b><xsl:value-of select="sum(Projects/Project/@Files)"/></b></div>
          <div class="figure"><span>Files with findings</span><b><xsl:value-of select="count(Projects/Project/Files/File)"/></b></div>
          <xsl:choose>
            <xsl:when test="count($errors) &gt; 0">
              <div class="figure bad"><span>Errors found</span><b><xsl:value-of select="count($errors)"/></b></div>
            </xsl:when>
            <xsl:otherwise>
              <div class="figure ok"><span>Errors found</span><b>0</b></div>
            </xsl:otherwise>
          </xsl:choose>
          <div class="figure"><span>Broken links</span><b><xsl:value-of select="count($errors[@Type='BrokenLink'])"/></b></div>
          <div class="figure"><span>Mismatches</span><b><xsl:value-of select="count($errors[@Type='LinkMismatch'])"/></b></div>
          <xsl:if test="$errors[@Type='MissingFile' or @Type='BrokenEntry' or @Type='UnreferencedTopic'] or $errors/Line">
            <div class="figure"><span>Missing files</span><b><xsl:value-of select="count($errors[@Type='MissingFile'])"/></b></div>
            <div class="figure"><span>Broken entries</span><b><xsl:value-of select="count($errors[@Type='BrokenEntry'])"/></b></div>
            <div class="figure"><span>Unreferenced topics</span><b><xsl:value-of select="count($errors[@Type='UnreferencedTopic'])"/></b></div>
          </xsl:if>
          <div class="figure"><span>Duration</span><b><xsl:value-of select="Duration"/></b></div>
          <div class="figure"><span>Date</span><b><xsl:value-of select="Date"/>
            <xsl:text> </xsl:text><xsl:value-of select="Time"/></b></div>
        </div>

        <xsl:if test="Report/Section">
          <p class="remarkline">Remarks of this run (a CHM file that could not be checked whole is
            named here): see the end of the page.</p>
        </xsl:if>

        <xsl:for-each select="Projects/Project">
          <h2><xsl:value-of select="@Name"/> (<xsl:value-of select="@Files"/> files)</h2>
          <xsl:choose>
            <xsl:when test="Files/File">
              <xsl:for-each select="Files/File">
                <h3><xsl:value-of select="@Name"/></h3>
                <table>
                  <xsl:choose>
                    <xsl:when test="Errors/Error/Line or Errors/Error[@Type='UnreferencedTopic']">
                      <!-- A whole-set check: every finding with its line and what it points to. -->
                      <tr><th>Line</th><th>Finding</th><th>Link text or entry</th><th>Target file</th><th>Anchor not found</th><th>Target heading</th><th>Target project</th></tr>
                      <xsl:for-each select="Errors/Error">
                        <tr>
                          <td><xsl:value-of select="Line"/></td>
                          <td class="type {@Type}"><xsl:value-of select="@Type"/></td>
                          <td>
                            <xsl:choose>
                              <xsl:when test="@Type='MissingFile'"><code><xsl:value-of select="Element"/></code></xsl:when>
                              <xsl:when test="@Type='BrokenEntry'"><xsl:value-of select="EntryName"/></xsl:when>
                              <xsl:when test="@Type='UnreferencedTopic'"><span class="none">no link, entry or default topic reaches it</span></xsl:when>
                              <xsl:otherwise><xsl:value-of select="LinkText"/></xsl:otherwise>
                            </xsl:choose>
                          </td>
                          <td><xsl:value-of select="TargetFile"/></td>
                          <td>
                            <xsl:choose>
                              <xsl:when test="string(Anchor) != ''">#<xsl:value-of select="Anchor"/></xsl:when>
                              <xsl:when test="@Type='BrokenLink' or @Type='BrokenEntry'"><span class="none">(file missing)</span></xsl:when>
                            </xsl:choose>
                          </td>
                          <td><xsl:value-of select="TargetHeading"/></td>
                          <td><xsl:value-of select="TargetProject"/></td>
                        </tr>
                      </xsl:for-each>
                    </xsl:when>
                    <xsl:otherwise>
                      <tr><th>Error</th><th>Link text</th><th>Target file</th><th>Target heading</th><th>Target project</th></tr>
                      <xsl:for-each select="Errors/Error">
                        <tr>
                          <td class="type {@Type}"><xsl:value-of select="@Type"/></td>
                          <td><xsl:value-of select="LinkText"/></td>
                          <td><xsl:value-of select="TargetFile"/></td>
                          <td><xsl:value-of select="TargetHeading"/></td>
                          <td><xsl:value-of select="TargetProject"/></td>
                        </tr>
                      </xsl:for-each>
                    </xsl:otherwise>
                  </xsl:choose>
                </table>
              </xsl:for-each>
            </xsl:when>
            <xsl:otherwise><p class="none">No findings.</p></xsl:otherwise>
          </xsl:choose>
        </xsl:for-each>
        <xsl:if test="not(Projects/Project)"><p class="none">No CHM files were analysed.</p></xsl:if>

        <h2>Remarks</h2>
        <xsl:choose>
          <xsl:when test="Report/Section">
            <ul class="remarks">
              <xsl:for-each select="Report/Section"><li><xsl:value-of select="."/></li></xsl:for-each>
            </ul>
          </xsl:when>
          <xsl:otherwise><p class="none">No remarks.</p></xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
