<?xml version="1.0" encoding="UTF-8"?>
<!--
  Sources: one row per source in reference-number order with its title, its
  web links and addresses and, on request, its bibliography template and
  text. Parameters are set by Export Data from "Sources-Standard.xml".
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:param name="title">Sources</xsl:param>
  <xsl:param name="show-templates">no</xsl:param>
  <xsl:param name="show-text">yes</xsl:param>

  <xsl:template match="/">
    <html>
      <head>
        <title><xsl:value-of select="$title"/></title>
        <link rel="stylesheet" href="tablesorter/tablesorter.css"/>
        <script src="tablesorter/tablesorter.js"></script>
      </head>
      <body>
        <h1><xsl:value-of select="$title"/></h1>
        <xsl:apply-templates select="document/export"/>
        <table class="sortable">
          <thead>
            <tr>
              <th class="number">#</th>
              <th>Abbreviation</th>
              <th>Title</th>
              <th>Links</th>
              <xsl:if test="$show-templates = 'yes'">
                <th>Bibliography</th>
              </xsl:if>
              <xsl:if test="$show-text = 'yes'">
                <th>Text</th>
              </xsl:if>
            </tr>
          </thead>
          <tbody>
            <xsl:apply-templates select="document/source"/>
          </tbody>
        </table>
        <p><xsl:value-of select="count(document/source)"/> sources.</p>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="export">
    <p class="export">
      <xsl:value-of select="v[@t='project']"/>
      <xsl:if test="string(v[@t='dataset'])"> (<xsl:value-of select="v[@t='dataset']"/>)</xsl:if>
      <xsl:text>, </xsl:text>
      <xsl:value-of select="v[@t='date']"/>
      <xsl:text> </xsl:text>
      <xsl:value-of select="v[@t='time']"/>
      <xsl:text>, </xsl:text>
      <xsl:value-of select="v[@t='generator']"/>
    </p>
  </xsl:template>

  <xsl:template match="source">
    <tr id="source{@id}">
      <td><xsl:value-of select="@id"/></td>
      <td><xsl:value-of select="v[@t='abbreviation']"/></td>
      <td><xsl:value-of select="v[@t='title']"/></td>
      <td>
        <xsl:for-each select="link">
          <xsl:if test="position() &gt; 1"><br/></xsl:if>
          <xsl:choose>
            <xsl:when test="@email = '1'"><a href="mailto:{.}"><xsl:value-of select="."/></a></xsl:when>
            <xsl:otherwise><a href="{.}"><xsl:value-of select="."/></a></xsl:otherwise>
          </xsl:choose>
        </xsl:for-each>
      </td>
      <xsl:if test="$show-templates = 'yes'">
        <td><xsl:value-of select="v[@t='template' and @template='bibliography']"/></td>
      </xsl:if>
      <xsl:if test="$show-text = 'yes'">
        <td>
          <xsl:for-each select="v[@t='text']/line">
            <xsl:if test="position() &gt; 1"><br/></xsl:if>
            <xsl:value-of select="."/>
          </xsl:for-each>
        </td>
      </xsl:if>
    </tr>
  </xsl:template>
</xsl:stylesheet>
