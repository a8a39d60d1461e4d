<?xml version="1.0" encoding="UTF-8"?>
<!--
  Places: one row per place in the order of its sort key (country first),
  with its coordinates and a map link. Parameters are set by Export Data
  from "Places-Standard.xml".
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:param name="title">Places</xsl:param>
  <xsl:param name="show-coordinates">yes</xsl:param>
  <xsl:param name="show-parts">no</xsl:param>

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
              <th>Place</th>
              <xsl:if test="$show-coordinates = 'yes'">
                <th>Latitude</th>
                <th>Longitude</th>
              </xsl:if>
              <th>Map</th>
              <xsl:if test="$show-parts = 'yes'">
                <th>Parts</th>
              </xsl:if>
              <th>Comment</th>
              <th>Years</th>
            </tr>
          </thead>
          <tbody>
            <xsl:apply-templates select="document/place"/>
          </tbody>
        </table>
        <p><xsl:value-of select="count(document/place)"/> places.</p>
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

  <xsl:template match="place">
    <tr id="place{@id}">
      <td><xsl:value-of select="@seq + 1"/></td>
      <td><xsl:value-of select="v[@t='formatted']"/></td>
      <xsl:if test="$show-coordinates = 'yes'">
        <td><xsl:value-of select="v[@t='latitude']"/></td>
        <td><xsl:value-of select="v[@t='longitude']"/></td>
      </xsl:if>
      <td>
        <xsl:choose>
          <xsl:when test="v[@t='latitude']">
            <a href="https://www.openstreetmap.org/?mlat={v[@t='latitude']}&amp;mlon={v[@t='longitude']}&amp;zoom=12">map</a>
          </xsl:when>
          <xsl:when test="string(v[@t='map-place'])">
            <a href="https://www.openstreetmap.org/search?query={v[@t='map-place']}">search</a>
          </xsl:when>
        </xsl:choose>
      </td>
      <xsl:if test="$show-parts = 'yes'">
        <td>
          <xsl:for-each select="v[@t='part'][string(.)]">
            <xsl:if test="position() &gt; 1"> | </xsl:if>
            <span>
              <xsl:if test="@exclude = 't'"><xsl:attribute name="class">excluded</xsl:attribute></xsl:if>
              <xsl:value-of select="."/>
            </span>
          </xsl:for-each>
        </td>
      </xsl:if>
      <td><xsl:value-of select="v[@t='comment']"/></td>
      <td>
        <xsl:if test="string(v[@t='year-start']) or string(v[@t='year-end'])">
          <xsl:value-of select="v[@t='year-start']"/>
          <xsl:text>-</xsl:text>
          <xsl:value-of select="v[@t='year-end']"/>
        </xsl:if>
      </td>
    </tr>
  </xsl:template>
</xsl:stylesheet>
