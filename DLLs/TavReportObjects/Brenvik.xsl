<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows a Brenvik merge report: a summary line, the files, the duplicate IDs, the remarks. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-system="about:legacy-compat"/>

  <xsl:variable name="errorCount" select="count(/Brenvik/Errors/Error)"/>
  <xsl:variable name="formatError" select="count(/Brenvik/Report/Section[starts-with(., 'Error in Tav file')])"/>

  <xsl:template match="/Brenvik">
    <html lang="en">
      <head>
        <meta charset="utf-8"/>
        <title>Brenvik report</title>
        <style>
          body { font-family: "DejaVu Sans", Verdana, sans-serif; font-size: 14px; color: #222;
                 margin: 24px; background: #fafafa; }
          h1 { font-size: 22px; margin: 0 0 4px 0; }
          h2 { font-size: 16px; margin: 28px 0 8px 0; border-bottom: 1px solid #ccc; padding-bottom: 4px; }
          .summary { display: flex; flex-wrap: wrap; gap: 12px; margin: 12px 0; }
          .figure { background: #fff; border: 1px solid #ddd; border-radius: 6px; padding: 8px 14px; }
          .figure b { display: block; font-size: 18px; }
          .ok { border-left: 6px solid #2e7d32; }
          .bad { border-left: 6px solid #c62828; }
          .bad b { color: #c62828; }
          table { border-collapse: collapse; background: #fff; margin-bottom: 12px; }
          th, td { border: 1px solid #ddd; padding: 4px 10px; text-align: left; vertical-align: top; }
          th { background: #eee; }
          td.num { text-align: right; }
          .dup h3 { font-size: 15px; color: #c62828; margin: 16px 0 6px 0; }
          ul.remarks li { margin: 2px 0; }
          ul.remarks li.error { color: #c62828; font-weight: bold; }
          .none { color: #666; font-style: italic; }
        </style>
      </head>
      <body>
        <h1>Brenvik merge report</h1>
        <div class="summary">
          <div class="figure"><span>Files</span><b><xsl:value-of select="NoOfFiles"/></b></div>
          <div class="figure"><span>Entries</span><b><xsl:value-of select="sum(Files/File/@Entries)"/></b></div>
          <xsl:choose>
            <xsl:when test="$errorCount &gt; 0 or $formatError &gt; 0">
              <div class="figure bad"><span>Errors found</span>
                <b><xsl:value-of select="$errorCount + $formatError"/></b></div>
            </xsl:when>
            <xsl:otherwise>
              <div class="figure ok"><span>Errors found</span><b>0</b></div>
            </xsl:otherwise>
          </xsl:choose>
          <div class="figure"><span>Duration</span><b><xsl:value-of select="Duration"/></b></div>
          <div class="figure"><span>Date</span><b><xsl:value-of select="Date"/>
            <xsl:text> </xsl:text><xsl:value-of select="Time"/></b></div>
        </div>

        <h2>Files</h2>
        <xsl:choose>
          <xsl:when test="Files/File">
            <table>
              <tr><th>#</th><th>File</th><th>Entries</th></tr>
              <xsl:for-each select="Files/File">
                <tr>
                  <td class="num"><xsl:value-of select="position()"/></td>
                  <td><xsl:value-of select="@Name"/></td>
                  <td class="num"><xsl:value-of select="@Entries"/></td>
                </tr>
              </xsl:for-each>
            </table>
          </xsl:when>
          <xsl:otherwise><p class="none">No files.</p></xsl:otherwise>
        </xsl:choose>

        <h2>Duplicate event IDs</h2>
        <xsl:choose>
          <xsl:when test="Errors/Error">
            <xsl:for-each select="Errors/Error/Duplicates">
              <div class="dup">
                <h3>ID <xsl:value-of select="@EventID"/> occurs <xsl:value-of select="count(Duplicate)"/> times</h3>
                <table>
                  <tr><th>File</th><th>Source</th><th>Event</th><th>Line</th><th>Master</th>
                      <th>Slave</th><th>Topic</th><th>Priority</th><th>Window</th><th>Context</th></tr>
                  <xsl:for-each select="Duplicate">
                    <tr>
                      <td><xsl:value-of select="Location"/></td>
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
              </div>
            </xsl:for-each>
          </xsl:when>
          <xsl:otherwise><p class="none">No duplicate IDs.</p></xsl:otherwise>
        </xsl:choose>

        <h2>Remarks</h2>
        <xsl:choose>
          <xsl:when test="Report/Section">
            <ul class="remarks">
              <xsl:for-each select="Report/Section">
                <li>
                  <xsl:if test="starts-with(., 'Error in Tav file') or starts-with(., 'ID duplicates')">
                    <xsl:attribute name="class">error</xsl:attribute>
                  </xsl:if>
                  <xsl:value-of select="."/>
                </li>
              </xsl:for-each>
            </ul>
          </xsl:when>
          <xsl:otherwise><p class="none">No remarks.</p></xsl:otherwise>
        </xsl:choose>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
