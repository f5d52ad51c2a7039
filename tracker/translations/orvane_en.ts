<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Acerca de Orvane</source>
        <translation>About Orvane</translation>
    </message>
    <message>
        <source>Orvane %1</source>
        <translation>Orvane %1</translation>
    </message>
    <message>
        <source>Seguimiento de la Luna, rotor y radio para estaciones de rebote lunar (EME).</source>
        <translation>Moon tracking, rotator and radio control for Earth–Moon–Earth (EME) stations.</translation>
    </message>
    <message>
        <source>Software libre bajo la licencia GPL-3.0-or-later (GNU General Public License, versión 3 o posterior), sin garantía alguna. Texto completo: %1</source>
        <translation>Free software under the GPL-3.0-or-later licence (GNU General Public License, version 3 or later), without any warranty. Full text: %1</translation>
    </message>
    <message>
        <source>Efemérides: preguntando a trackd...</source>
        <translation>Ephemeris: asking trackd...</translation>
    </message>
    <message>
        <source>Cerrar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>respuesta %1 a /about</source>
        <translation>reply %1 to /about</translation>
    </message>
    <message>
        <source>Efemérides: %1, de %2 a %3 UTC</source>
        <translation>Ephemeris: %1, %2 to %3 UTC</translation>
    </message>
    <message>
        <source>Orientación de la Tierra (IERS): %1, de %2 a %3</source>
        <translation>Earth orientation (IERS): %1, %2 to %3</translation>
    </message>
    <message>
        <source> (observada hasta %1)</source>
        <translation> (observed to %1)</translation>
    </message>
    <message>
        <source>; fuera de ella UT1 = UTC</source>
        <translation>; UT1 = UTC outside it</translation>
    </message>
    <message>
        <source>Orientación de la Tierra (IERS): ninguna serie, UT1 = UTC (scripts/get-iers la descarga)</source>
        <translation>Earth orientation (IERS): no series, UT1 = UTC (scripts/get-iers downloads one)</translation>
    </message>
    <message>
        <source>trackd no está en marcha (%1): no se pueden mostrar las efemérides ni la serie IERS en uso</source>
        <translation>trackd is not running (%1): the ephemeris and IERS series in use cannot be shown</translation>
    </message>
</context>
<context>
    <name>CalibrationWindow</name>
    <message>
        <source>Calibración del apuntado</source>
        <translation>Pointing calibration</translation>
    </message>
    <message>
        <source>Barrer cada (min):</source>
        <translation>Scan every (min):</translation>
    </message>
    <message>
        <source>Cada %1° de elevación o %2° de acimut del Sol</source>
        <translation>At each %1° of the Sun&apos;s elevation or %2° of azimuth</translation>
    </message>
    <message>
        <source>Empezar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Aplicar...</source>
        <translation>Apply...</translation>
    </message>
    <message>
        <source>Barridos (en %1):</source>
        <translation>Scans (in %1):</translation>
    </message>
    <message>
        <source>UTC</source>
        <translation>UTC</translation>
    </message>
    <message>
        <source>Az (°)</source>
        <translation>Az (°)</translation>
    </message>
    <message>
        <source>El (°)</source>
        <translation>El (°)</translation>
    </message>
    <message>
        <source>Δaz (°)</source>
        <translation>Δaz (°)</translation>
    </message>
    <message>
        <source>Δel (°)</source>
        <translation>Δel (°)</translation>
    </message>
    <message>
        <source>Haz × (°)</source>
        <translation>Beam × (°)</translation>
    </message>
    <message>
        <source>Haz el (°)</source>
        <translation>Beam el (°)</translation>
    </message>
    <message>
        <source>Y pico (dB)</source>
        <translation>Peak Y (dB)</translation>
    </message>
    <message>
        <source>Antes (°)</source>
        <translation>Before (°)</translation>
    </message>
    <message>
        <source>Después (°)</source>
        <translation>After (°)</translation>
    </message>
    <message>
        <source>Tipo</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Ángulo (°)</source>
        <translation>Angle (°)</translation>
    </message>
    <message>
        <source>Tabla actual (%1):</source>
        <translation>Current table (%1):</translation>
    </message>
    <message>
        <source>Tabla propuesta:</source>
        <translation>Proposed table:</translation>
    </message>
    <message>
        <source>Sin sesión. El Sol se barre con los ajustes de la ventana Ruido solar.</source>
        <translation>No session. The Sun is scanned with the Sun noise window&apos;s settings.</translation>
    </message>
    <message>
        <source>La calibración barre el Sol: elija el Sol como objetivo en la ventana Ruido solar.</source>
        <translation>The calibration scans the Sun: choose the Sun as the target in the Sun noise window.</translation>
    </message>
    <message>
        <source>Sesión en marcha: el primer barrido empieza con la próxima posición del Sol.</source>
        <translation>Session running: the first scan starts with the Sun&apos;s next position.</translation>
    </message>
    <message numerus="yes">
        <source>Sesión parada (%n barrido(s)).</source>
        <translation>
            <numerusform>Session stopped (%n scan).</numerusform>
            <numerusform>Session stopped (%n scans).</numerusform>
        </translation>
    </message>
    <message>
        <source>No se pudo barrer: %1</source>
        <translation>Could not scan: %1</translation>
    </message>
    <message>
        <source>Barriendo el Sol en acimut %1°, elevación %2°...</source>
        <translation>Scanning the Sun at azimuth %1°, elevation %2°...</translation>
    </message>
    <message>
        <source>El último barrido no mostró un máximo claro; no se anota.</source>
        <translation>The last scan showed no clear peak; it is not logged.</translation>
    </message>
    <message>
        <source>El barrido no se pudo anotar en %1: %2</source>
        <translation>The scan could not be logged in %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n barrido(s); el último en acimut %1°, elevación %2°.</source>
        <translation>
            <numerusform>%n scan; the last at azimuth %1°, elevation %2°.</numerusform>
            <numerusform>%n scans; the last at azimuth %1°, elevation %2°.</numerusform>
        </translation>
    </message>
    <message>
        <source>Hacen falta al menos %1 barridos para los seis términos del modelo (hay %2).</source>
        <translation>The model&apos;s six terms need at least %1 scans (there are %2).</translation>
    </message>
    <message>
        <source>Los barridos no separan el término %1 de los demás: hacen falta posiciones del Sol más repartidas en acimut y en elevación.</source>
        <translation>The scans do not separate the term %1 from the others: the Sun&apos;s positions must spread more in azimuth and elevation.</translation>
    </message>
    <message>
        <source>Un barrido está a más de %1° de elevación, donde el acimut no se puede corregir; quítelo de la sesión.</source>
        <translation>A scan lies above %1° of elevation, where azimuth cannot be corrected; remove it from the session.</translation>
    </message>
    <message>
        <source>La tabla del modelo pasaría de ±%1° en alguna fila; no se propone.</source>
        <translation>The model&apos;s table would pass ±%1° in some row; none is proposed.</translation>
    </message>
    <message>
        <source>Sin barridos todavía.</source>
        <translation>No scans yet.</translation>
    </message>
    <message>
        <source>Modelo: IA %1°, IE %2°, colimación CA %3°, inclinación del eje de acimut %4° al norte y %5° al este, caída S %6° (Δaz = IA + CA sec E + tan E (TN sen A − TE cos A); Δel = IE + S cos E + TN cos A + TE sen A). Fuera de la tabla quedan AZOFFSET %7° y ELOFFSET %8°.</source>
        <translation>Model: IA %1°, IE %2°, collimation CA %3°, azimuth axis tilt %4° north and %5° east, sag S %6° (Δaz = IA + CA sec E + tan E (TN sin A − TE cos A); Δel = IE + S cos E + TN cos A + TE sin A). AZOFFSET %7° and ELOFFSET %8° stay outside the table.</translation>
    </message>
    <message>
        <source>Error de apuntado en los barridos (RMS): %1° con la corrección actual, %2° con el modelo, %3° con la tabla propuesta.</source>
        <translation>Pointing error at the scans (RMS): %1° with the current correction, %2° with the model, %3° with the proposed table.</translation>
    </message>
    <message>
        <source>¿Sustituir %1 por la tabla propuesta? La tabla actual se guarda como %2.</source>
        <translation>Replace %1 with the proposed table? The current table is kept as %2.</translation>
    </message>
    <message>
        <source>¿Escribir la tabla propuesta en %1?</source>
        <translation>Write the proposed table to %1?</translation>
    </message>
    <message>
        <source>No se aplica: la tabla actual no se pudo guardar como %1 (%2).</source>
        <translation>Not applied: the current table could not be kept as %1 (%2).</translation>
    </message>
    <message>
        <source>No se pudo escribir %1: %2</source>
        <translation>Could not write %1: %2</translation>
    </message>
    <message>
        <source>Tabla aplicada; la anterior quedó en %1.</source>
        <translation>Table applied; the previous one is in %1.</translation>
    </message>
    <message>
        <source>Tabla aplicada.</source>
        <translation>Table applied.</translation>
    </message>
    <message>
        <source>El barrido no terminó (%1); se intentará de nuevo en el próximo turno.</source>
        <translation>The scan did not finish (%1); it will be tried again at the next turn.</translation>
    </message>
</context>
<context>
    <name>ConfigChecks</name>
    <message>
        <source>Config.txt: %1=%2 no es válido; se deja vacío</source>
        <translation>Config.txt: %1=%2 is not valid; left empty</translation>
    </message>
    <message>
        <source>Config.txt: %1=%2 no es válido; se usa %3</source>
        <translation>Config.txt: %1=%2 is not valid; using %3</translation>
    </message>
</context>
<context>
    <name>ConfigFile</name>
    <message>
        <source>%1 existe pero no es un archivo</source>
        <translation>%1 exists but is not a file</translation>
    </message>
</context>
<context>
    <name>ElevationChart</name>
    <message>
        <source>UTC (día/mes hora)</source>
        <translation>UTC (day/month hour)</translation>
    </message>
    <message>
        <source>Elevación (grados)</source>
        <translation>Elevation (degrees)</translation>
    </message>
    <message>
        <source>Guardar gráfico</source>
        <translation>Save chart</translation>
    </message>
</context>
<context>
    <name>EmeLog</name>
    <message>
        <source>demasiado largo</source>
        <translation>too long</translation>
    </message>
    <message>
        <source>una etiqueta mal formada</source>
        <translation>a malformed tag</translation>
    </message>
    <message>
        <source>un valor cortado</source>
        <translation>a value cut short</translation>
    </message>
    <message>
        <source>texto entre los campos</source>
        <translation>text between the fields</translation>
    </message>
    <message>
        <source>un campo repetido</source>
        <translation>a field given twice</translation>
    </message>
    <message>
        <source>no hay un registro</source>
        <translation>no single record</translation>
    </message>
    <message>
        <source>falta el indicativo, la fecha o la hora</source>
        <translation>the call, the date or the time is missing</translation>
    </message>
    <message>
        <source>un indicativo, una fecha o una hora que no lo es</source>
        <translation>a call, a date or a time that is not one</translation>
    </message>
    <message>
        <source>Registro EME: QSO de WSJT-X rechazado (%1: %2)</source>
        <translation>EME log: QSO from WSJT-X refused (%1: %2)</translation>
    </message>
    <message>
        <source>Registro EME: ADIF de WSJT-X rechazado (%1)</source>
        <translation>EME log: ADIF from WSJT-X refused (%1)</translation>
    </message>
    <message>
        <source>el QSO no dice cuándo terminó</source>
        <translation>the QSO does not say when it ended</translation>
    </message>
    <message>
        <source>la estación no tiene locator</source>
        <translation>the station has no locator</translation>
    </message>
    <message>
        <source>Registro EME: el locator %1 de %2 no es un locator; sin los datos de la Luna del DX</source>
        <translation>EME log: the locator %1 of %2 is not a locator; no DX Moon figures</translation>
    </message>
    <message>
        <source>trackd no responde</source>
        <translation>trackd does not answer</translation>
    </message>
    <message>
        <source>una respuesta que no se lee</source>
        <translation>a reply that cannot be read</translation>
    </message>
    <message>
        <source>HTTP %1</source>
        <translation>HTTP %1</translation>
    </message>
    <message>
        <source>Registro EME: sin los datos de la Luna para %1 (%2); el QSO se registra sin ellos</source>
        <translation>EME log: no Moon figures for %1 (%2); the QSO is logged without them</translation>
    </message>
    <message>
        <source>no es un archivo</source>
        <translation>not a file</translation>
    </message>
    <message numerus="yes">
        <source>Registro EME: %n QSO(s) en espera escrito(s) en %1</source>
        <translation>
            <numerusform>EME log: %n waiting QSO written to %1</numerusform>
            <numerusform>EME log: %n waiting QSOs written to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Registro EME: no se pudo escribir %1 (%2); %n QSO(s) en espera</source>
        <translation>
            <numerusform>EME log: could not write %1 (%2); %n QSO waiting</numerusform>
            <numerusform>EME log: could not write %1 (%2); %n QSOs waiting</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>EmeLogRecord</name>
    <message>
        <source>registro %1: no se lee (%2)</source>
        <translation>record %1: cannot be read (%2)</translation>
    </message>
</context>
<context>
    <name>EmeLogWindow</name>
    <message>
        <source>Registro EME</source>
        <translation>EME log</translation>
    </message>
    <message>
        <source>&amp;Indicativo:</source>
        <translation>&amp;Call:</translation>
    </message>
    <message>
        <source>parte del indicativo</source>
        <translation>part of the call</translation>
    </message>
    <message>
        <source>&amp;Banda:</source>
        <translation>&amp;Band:</translation>
    </message>
    <message>
        <source>Exportar &amp;ADIF</source>
        <translation>Export &amp;ADIF</translation>
    </message>
    <message>
        <source>Exportar &amp;CSV</source>
        <translation>Export &amp;CSV</translation>
    </message>
    <message>
        <source>Fecha</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Inicio</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Fin</source>
        <translation>End</translation>
    </message>
    <message>
        <source>Indicativo</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Locator</source>
        <translation>Locator</translation>
    </message>
    <message>
        <source>Banda</source>
        <translation>Band</translation>
    </message>
    <message>
        <source>MHz</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>Modo</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Enviado</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Recibido</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>El. Luna (°)</source>
        <translation>Moon el. (°)</translation>
    </message>
    <message>
        <source>El. Luna DX (°)</source>
        <translation>DX Moon el. (°)</translation>
    </message>
    <message>
        <source>Doppler DX (Hz)</source>
        <translation>DX Doppler (Hz)</translation>
    </message>
    <message>
        <source>Dgrd (dB)</source>
        <translation>Dgrd (dB)</translation>
    </message>
    <message>
        <source>Dpol (°)</source>
        <translation>Dpol (°)</translation>
    </message>
    <message>
        <source>Spread DX (Hz)</source>
        <translation>DX spread (Hz)</translation>
    </message>
    <message>
        <source>Tsky (K)</source>
        <translation>Tsky (K)</translation>
    </message>
    <message>
        <source>Pérdida pol. (dB)</source>
        <translation>Pol. loss (dB)</translation>
    </message>
    <message>
        <source>No se pudo leer %1: %2</source>
        <translation>Could not read %1: %2</translation>
    </message>
    <message>
        <source>%1 no es un archivo ADIF que se pueda leer</source>
        <translation>%1 is not an ADIF file that can be read</translation>
    </message>
    <message numerus="yes">
        <source>%n registro(s) de %1 no se leen</source>
        <translation>
            <numerusform>%n record of %1 cannot be read</numerusform>
            <numerusform>%n records of %1 cannot be read</numerusform>
        </translation>
    </message>
    <message>
        <source>todas</source>
        <translation>all</translation>
    </message>
    <message>
        <source>No hay QSO que exportar</source>
        <translation>No QSO to export</translation>
    </message>
    <message>
        <source>registro_eme_%1.adi</source>
        <extracomment>The exported EME log&apos;s file name: %1 the stamp.</extracomment>
        <translation>eme_log_%1.adi</translation>
    </message>
    <message>
        <source>registro_eme_%1.csv</source>
        <extracomment>The exported EME log&apos;s CSV file name: %1 the stamp.</extracomment>
        <translation>eme_log_%1.csv</translation>
    </message>
    <message numerus="yes">
        <source>%n QSO(s) mostrado(s) de %1</source>
        <translation>
            <numerusform>%n QSO shown of %1</numerusform>
            <numerusform>%n QSOs shown of %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>EmePanel</name>
    <message>
        <source>DX Grid</source>
        <translation>DX Grid</translation>
    </message>
    <message>
        <source>Haz (°)</source>
        <translation>Beam (°)</translation>
    </message>
    <message>
        <source>Trx (K)</source>
        <translation>Trx (K)</translation>
    </message>
    <message>
        <source>Doppler eco (Hz)</source>
        <translation>Echo Doppler (Hz)</translation>
    </message>
    <message>
        <source>Doppler DX (Hz)</source>
        <translation>DX Doppler (Hz)</translation>
    </message>
    <message>
        <source>Retardo (s)</source>
        <translation>Delay (s)</translation>
    </message>
    <message>
        <source>Dec Luna (°)</source>
        <translation>Moon Dec (°)</translation>
    </message>
    <message>
        <source>Spread (Hz)</source>
        <translation>Spread (Hz)</translation>
    </message>
    <message>
        <source>Spread DX (Hz)</source>
        <translation>DX spread (Hz)</translation>
    </message>
    <message>
        <source>Dpol (°)</source>
        <translation>Dpol (°)</translation>
    </message>
    <message>
        <source>Pérd. pol (dB)</source>
        <translation>Pol loss (dB)</translation>
    </message>
    <message>
        <source>Tsky (K)</source>
        <translation>Tsky (K)</translation>
    </message>
    <message>
        <source>Dgrd (dB)</source>
        <translation>Dgrd (dB)</translation>
    </message>
    <message>
        <source>Sol Az (°)</source>
        <translation>Sun Az (°)</translation>
    </message>
    <message>
        <source>Sol El (°)</source>
        <translation>Sun El (°)</translation>
    </message>
    <message>
        <source>Sol-Luna (°)</source>
        <translation>Sun-Moon (°)</translation>
    </message>
    <message>
        <source>Azimut y elevación de la Luna vistos desde el DX Grid</source>
        <translation>Moon azimuth and elevation as seen from the DX Grid</translation>
    </message>
    <message>
        <source>Locator de la estación DX (AA00 o AA00AA); vacío: sin DX</source>
        <translation>Locator of the DX station (AA00 or AA00AA); empty: no DX</translation>
    </message>
    <message>
        <source>Ancho del haz de la antena en grados; vacío: el de la banda</source>
        <translation>Antenna beamwidth in degrees; empty: the band default</translation>
    </message>
    <message>
        <source>Temperatura de ruido del receptor en kelvin</source>
        <translation>Receiver noise temperature in kelvin</translation>
    </message>
    <message>
        <source>Doppler de los ecos propios a la frecuencia de la banda, en Hz</source>
        <translation>Doppler shift of your own echoes at the band frequency, in Hz</translation>
    </message>
    <message>
        <source>Cambio del Doppler de los ecos propios, en Hz por minuto</source>
        <translation>Doppler rate of your own echoes, in Hz per minute</translation>
    </message>
    <message>
        <source>Doppler de la señal del DX oída aquí, en Hz (el DX sin corregir)</source>
        <translation>Doppler shift of the DX signal heard here, in Hz (DX not correcting)</translation>
    </message>
    <message>
        <source>Cambio del Doppler de la señal del DX, en Hz por minuto</source>
        <translation>Doppler rate of the DX signal, in Hz per minute</translation>
    </message>
    <message>
        <source>Retardo del eco, ida y vuelta a la Luna, en segundos</source>
        <translation>Echo delay, round trip to the Moon, in seconds</translation>
    </message>
    <message>
        <source>Declinación de la Luna en grados</source>
        <translation>Moon declination in degrees</translation>
    </message>
    <message>
        <source>Ensanchamiento de los ecos propios por la libración, en Hz</source>
        <translation>Libration spreading of your own echoes, in Hz</translation>
    </message>
    <message>
        <source>Ensanchamiento de la señal del DX oída aquí, en Hz</source>
        <translation>Spreading of the DX signal heard here, in Hz</translation>
    </message>
    <message>
        <source>Diferencia de polarización espacial entre esta estación y el DX, en grados</source>
        <translation>Spatial polarisation offset between this station and the DX, in degrees</translation>
    </message>
    <message>
        <source>Temperatura del cielo detrás de la Luna a la frecuencia de la banda, en kelvin</source>
        <translation>Sky temperature behind the Moon at the band frequency, in kelvin</translation>
    </message>
    <message>
        <source>Degradación del ruido por el cielo detrás de la Luna frente al cielo más frío, en dB</source>
        <translation>Noise degradation from the sky behind the Moon against the coldest sky, in dB</translation>
    </message>
    <message>
        <source>Azimut del Sol en grados</source>
        <translation>Sun azimuth in degrees</translation>
    </message>
    <message>
        <source>Elevación del Sol en grados</source>
        <translation>Sun elevation in degrees</translation>
    </message>
    <message>
        <source>Separación Sol-Luna en grados; en rojo bajo 10°</source>
        <translation>Sun-Moon separation in degrees; red below 10°</translation>
    </message>
    <message>
        <source>Luna en el DX: Az %1°  El %2°%3</source>
        <translation>Moon at the DX: Az %1°  El %2°%3</translation>
    </message>
    <message>
        <source>%1; sin cifras DX</source>
        <translation>%1; no DX figures</translation>
    </message>
    <message>
        <source>EME: respuesta ilegible de trackd</source>
        <translation>EME: unreadable reply from trackd</translation>
    </message>
    <message>
        <source>EME: trackd rechazó la consulta (HTTP %1)</source>
        <translation>EME: trackd refused the request (HTTP %1)</translation>
    </message>
    <message>
        <source>EME: %1</source>
        <translation>EME: %1</translation>
    </message>
    <message>
        <source>EME: sin respuesta de trackd</source>
        <translation>EME: no reply from trackd</translation>
    </message>
    <message>
        <source>Pérdida por la diferencia de polarización con el DX, en dB, para polarización lineal fija en las dos estaciones</source>
        <translation>Loss from the polarisation offset with the DX, in dB, for fixed linear polarisation at both stations</translation>
    </message>
    <message>
        <source>No reciprocidad máxima (MNR) con el DX, en dB, para estaciones que pueden girar su polarización</source>
        <translation>Maximum non-reciprocity (MNR) with the DX, in dB, for stations that can rotate their polarisation</translation>
    </message>
</context>
<context>
    <name>FolderTexts</name>
    <message>
        <source>no se pudo crear la carpeta %1</source>
        <translation>could not create the folder %1</translation>
    </message>
    <message>
        <source>Configuración: %1/Config.txt</source>
        <translation>Settings: %1/Config.txt</translation>
    </message>
    <message>
        <source>Archivos guardados en: %1</source>
        <translation>Files saved in: %1</translation>
    </message>
    <message>
        <source>Servicios: %1 (registros en %2)</source>
        <translation>Services: %1 (logs in %2)</translation>
    </message>
</context>
<context>
    <name>HamlibTexts</name>
    <message>
        <source>respuesta no válida de %1</source>
        <translation>invalid reply from %1</translation>
    </message>
    <message>
        <source>error %1 - %2</source>
        <translation>error %1 - %2</translation>
    </message>
    <message>
        <source>%1 no respondió a &quot;%2&quot; en %3 s</source>
        <translation>%1 did not answer &quot;%2&quot; within %3 s</translation>
    </message>
    <message>
        <source>respuesta no válida de %1 (línea de más de %2 bytes)</source>
        <translation>invalid reply from %1 (line longer than %2 bytes)</translation>
    </message>
    <message>
        <source>respuesta no válida de %1: &quot;%2&quot;</source>
        <translation>invalid reply from %1: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>%1 respondió RPRT %2 a &quot;%3&quot;: %4</source>
        <translation>%1 answered RPRT %2 to &quot;%3&quot;: %4</translation>
    </message>
    <message>
        <source>respuesta no válida de %1: &quot;%2&quot; sin %3</source>
        <translation>invalid reply from %1: &quot;%2&quot; without %3</translation>
    </message>
    <message>
        <source> y </source>
        <translation> and </translation>
    </message>
    <message>
        <source>respuesta no válida de %1 a &quot;%2&quot;: &quot;%3&quot;</source>
        <translation>invalid reply from %1 to &quot;%2&quot;: &quot;%3&quot;</translation>
    </message>
    <message>
        <source>respuesta no válida de %1 a &quot;%2&quot;: %3</source>
        <translation>invalid reply from %1 to &quot;%2&quot;: %3</translation>
    </message>
    <message>
        <source>no se encontró %1 (paquete libhamlib-utils)</source>
        <translation>%1 not found (package libhamlib-utils)</translation>
    </message>
    <message>
        <source>no se pudo iniciar %1: %2</source>
        <translation>could not start %1: %2</translation>
    </message>
    <message>
        <source>error de Hamlib desconocido</source>
        <translation>unknown Hamlib error</translation>
    </message>
</context>
<context>
    <name>HeightTexts</name>
    <message>
        <source>altura «%1» no válida: metros de %2 a %3</source>
        <translation>height “%1” is not valid: metres from %2 to %3</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source># Página no encontrada

La página **%1** de la guía no está en

`%2`

La guía se instala con el paquete de Orvane; en una carpeta de programa propia se lee de la carpeta `docs/` de las fuentes.</source>
        <translation># Page not found

The guide&apos;s page **%1** is not in

`%2`

The guide is installed with Orvane&apos;s package; a program folder of your own reads it from the sources&apos; `docs/` folder.</translation>
    </message>
    <message>
        <source>Orvane: guía del operador</source>
        <translation>Orvane: operator&apos;s guide</translation>
    </message>
    <message>
        <source>Atrás</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Adelante</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Contenido</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Ayuda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Ayuda de esta ventana (F1)</source>
        <translation>Help on this window (F1)</translation>
    </message>
</context>
<context>
    <name>HubFrame</name>
    <message>
        <source>el rotor no está conectado</source>
        <translation>the rotator is not connected</translation>
    </message>
    <message>
        <source>el operador tiene el rotor aparcado o parado</source>
        <translation>the operator has the rotator parked or stopped</translation>
    </message>
    <message>
        <source>Objetivo: posición manual %1° %2° pedida por %3</source>
        <translation>Target: manual position %1° %2° asked by %3</translation>
    </message>
    <message>
        <source>Objetivo: vuelve %1 (terminó la posición de %2)</source>
        <translation>Target: back to %1 (the position from %2 ended)</translation>
    </message>
</context>
<context>
    <name>HubSettingsDialog</name>
    <message>
        <source>Servidor compatible con rotctld (Hamlib, Gpredict)</source>
        <translation>rotctld-compatible server (Hamlib, Gpredict)</translation>
    </message>
    <message>
        <source>Activo</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Dirección:</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Puerto TCP:</source>
        <translation>TCP port:</translation>
    </message>
    <message>
        <source>Rotor por UDP (N1MM, PstRotator)</source>
        <translation>Rotator over UDP (N1MM, PstRotator)</translation>
    </message>
    <message>
        <source>N1MM</source>
        <translation>N1MM</translation>
    </message>
    <message>
        <source>PstRotator (responde en el puerto siguiente)</source>
        <translation>PstRotator (answers on the next port)</translation>
    </message>
    <message>
        <source>Órdenes de otros programas</source>
        <translation>Commands from other programs</translation>
    </message>
    <message>
        <source>Permitir que otros programas muevan el rotor</source>
        <translation>Allow other programs to move the rotator</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>nunca</source>
        <translation>never</translation>
    </message>
    <message>
        <source>Volver al objetivo anterior tras:</source>
        <translation>Back to the previous target after:</translation>
    </message>
    <message>
        <source>Órdenes por segundo de cada cliente:</source>
        <translation>Commands a second from each client:</translation>
    </message>
    <message>
        <source>Estado de la estación en JSON por UDP</source>
        <translation>Station state as JSON over UDP</translation>
    </message>
    <message>
        <source>Enviar cada segundo</source>
        <translation>Send every second</translation>
    </message>
    <message>
        <source>Una dirección de este equipo o de su red, o un grupo multicast</source>
        <translation>An address of this computer or of its network, or a multicast group</translation>
    </message>
    <message>
        <source>Puerto UDP:</source>
        <translation>UDP port:</translation>
    </message>
    <message>
        <source>Concentrador de apuntado</source>
        <translation>Pointing hub</translation>
    </message>
</context>
<context>
    <name>HubSettingsTexts</name>
    <message>
        <source>«%1» no es una dirección IP</source>
        <translation>“%1” is not an IP address</translation>
    </message>
    <message>
        <source>«%1» no es una dirección de este equipo</source>
        <translation>“%1” is not an address of this computer</translation>
    </message>
    <message>
        <source>«%1» no es de las redes de este equipo ni un grupo multicast</source>
        <translation>“%1” is neither on this computer&apos;s networks nor a multicast group</translation>
    </message>
    <message>
        <source>los puertos deben ir de 1 a 65535 (el de PstRotator hasta 65534)</source>
        <translation>ports must be from 1 to 65535 (PstRotator&apos;s up to 65534)</translation>
    </message>
    <message>
        <source>N1MM y PstRotator no pueden usar el mismo puerto UDP (PstRotator usa también el siguiente)</source>
        <translation>N1MM and PstRotator cannot use the same UDP port (PstRotator also uses the next one)</translation>
    </message>
    <message>
        <source>el tiempo de vuelta debe ir de 0 a %1 s</source>
        <translation>the time back must be from 0 to %1 s</translation>
    </message>
    <message>
        <source>las órdenes por segundo deben ir de 1 a %1</source>
        <translation>commands a second must be from 1 to %1</translation>
    </message>
    <message>
        <source>Config.txt: concentrador: %1; queda apagado</source>
        <translation>Config.txt: pointing hub: %1; it stays off</translation>
    </message>
</context>
<context>
    <name>InputChecks</name>
    <message>
        <source>Mi Grid</source>
        <translation>My Grid</translation>
    </message>
    <message>
        <source>DX Grid</source>
        <translation>DX Grid</translation>
    </message>
    <message>
        <source>La altura (m)</source>
        <translation>The height (m)</translation>
    </message>
    <message>
        <source>La banda (MHz)</source>
        <translation>The band (MHz)</translation>
    </message>
    <message>
        <source>Haz (°)</source>
        <translation>Beam (°)</translation>
    </message>
    <message>
        <source>Trx (K)</source>
        <translation>Trx (K)</translation>
    </message>
    <message>
        <source>La hora UTC</source>
        <translation>The UTC time</translation>
    </message>
    <message>
        <source>Días</source>
        <translation>Days</translation>
    </message>
    <message>
        <source>%1 «%2» no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)</source>
        <translation>%1 “%2” is not a valid locator (AA00 or AA00AA: letters A-R, digits, letters A-X)</translation>
    </message>
    <message>
        <source>: rotor y radio sin órdenes</source>
        <translation>: no commands to rotator and radio</translation>
    </message>
    <message>
        <source>escriba MHz con decimales (1296.100) o Hz enteros (1296100000)</source>
        <translation>type MHz with decimals (1296.100) or whole Hz (1296100000)</translation>
    </message>
    <message>
        <source>Sked: «%1» no es una frecuencia; %2</source>
        <translation>Sked: “%1” is not a frequency; %2</translation>
    </message>
    <message>
        <source>Sked: «%1» tiene más de 6 decimales (la radio se ajusta al hercio)</source>
        <translation>Sked: “%1” has more than 6 decimals (the radio tunes to the hertz)</translation>
    </message>
    <message>
        <source>Sked: «%1» está por encima de 300 GHz</source>
        <translation>Sked: “%1” is above 300 GHz</translation>
    </message>
    <message>
        <source>Sked: «%1» es menos de 1 MHz; %2</source>
        <translation>Sked: “%1” is below 1 MHz; %2</translation>
    </message>
    <message>
        <source>Sked vacío: corrección Doppler desactivada</source>
        <translation>Sked empty: Doppler correction off</translation>
    </message>
    <message>
        <source>DX: Luna bajo el horizonte</source>
        <translation>DX: Moon below the horizon</translation>
    </message>
    <message>
        <source>mayor que %1</source>
        <translation>greater than %1</translation>
    </message>
    <message>
        <source>al menos %1</source>
        <translation>at least %1</translation>
    </message>
    <message>
        <source> y como mucho %1</source>
        <translation> and at most %1</translation>
    </message>
    <message>
        <source>%1 debe ser %2 (se escribió %3)</source>
        <translation>%1 must be %2 (typed: %3)</translation>
    </message>
    <message>
        <source>%1 debe ser un número (se escribió %2)</source>
        <translation>%1 must be a number (typed: %2)</translation>
    </message>
    <message>
        <source>%1 debe ser un número entero (se escribió %2)</source>
        <translation>%1 must be a whole number (typed: %2)</translation>
    </message>
    <message>
        <source>%1 está fuera de rango (se escribió %2)</source>
        <translation>%1 is out of range (typed: %2)</translation>
    </message>
    <message>
        <source>Falta %1</source>
        <translation>%1 is missing</translation>
    </message>
    <message>
        <source>no es un locator válido (AA00 o AA00AA: letras A-R, cifras, letras A-X)</source>
        <translation>is not a valid locator (AA00 or AA00AA: letters A-R, digits, letters A-X)</translation>
    </message>
    <message>
        <source>%1 está fuera de la efeméride del servicio</source>
        <translation>%1 is outside the service&apos;s ephemeris</translation>
    </message>
    <message>
        <source>%1 no es válido</source>
        <translation>%1 is not valid</translation>
    </message>
    <message>
        <source>El locator %1</source>
        <translation>The locator %1</translation>
    </message>
    <message>
        <source>La fecha está fuera de la efeméride del servicio</source>
        <translation>The date is outside the service&apos;s ephemeris</translation>
    </message>
    <message>
        <source>La banda (MHz) da cifras imposibles de calcular</source>
        <translation>The band (MHz) gives figures that cannot be computed</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>No se pudo cargar el idioma %1</source>
        <translation>Could not load the language %1</translation>
    </message>
</context>
<context>
    <name>LocalDaemonFields</name>
    <message>
        <source>Iniciar %1 local</source>
        <translation>Start a local %1</translation>
    </message>
    <message>
        <source>leyendo %1 -l…</source>
        <translation>reading %1 -l…</translation>
    </message>
    <message>
        <source>por defecto</source>
        <translation>default</translation>
    </message>
    <message>
        <source>%1 no disponible: escriba el número del modelo</source>
        <translation>%1 not available: type the model number</translation>
    </message>
    <message>
        <source>Modelo</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Dispositivo</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Velocidad</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>%1 modelos (%2 -l)</source>
        <translation>%1 models (%2 -l)</translation>
    </message>
</context>
<context>
    <name>MoonFrame</name>
    <message>
        <source>Pérdida de trayecto de esta ventana: dos veces la pérdida en espacio libre hasta la distancia de la Luna en la banda elegida, sin la reflexión en la Luna (no es la pérdida EME de la ecuación del radar, unos 252 dB a 144 MHz)</source>
        <translation>Path loss in this window: twice the free-space loss to the Moon’s distance on the chosen band, without the lunar reflection (not the EME path loss of the radar equation, about 252 dB at 144 MHz)</translation>
    </message>
    <message>
        <source>Banda en MHz: la de la pérdida de trayecto, del panel EME y de la radio; se guarda en Config.txt</source>
        <translation>Band in MHz: used for the path loss, the EME panel and the radio; saved in Config.txt</translation>
    </message>
    <message>
        <source>Latitud del punto sublunar (el punto de la Tierra con la Luna en el cenit), no la de la estación</source>
        <translation>Latitude of the sub-lunar point (the point on the Earth with the Moon at its zenith), not the station’s</translation>
    </message>
    <message>
        <source>Longitud del punto sublunar (el punto de la Tierra con la Luna en el cenit), no la de la estación</source>
        <translation>Longitude of the sub-lunar point (the point on the Earth with the Moon at its zenith), not the station’s</translation>
    </message>
</context>
<context>
    <name>MoonRiseLine</name>
    <message>
        <source>menos de 1 min</source>
        <translation>less than 1 min</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>Salida y puesta de la Luna: falta el locator de la estación</source>
        <translation>Moonrise and moonset: the station&apos;s locator is missing</translation>
    </message>
    <message>
        <source>Salida y puesta de la Luna: la respuesta de %1 no se entiende</source>
        <translation>Moonrise and moonset: %1&apos;s reply cannot be read</translation>
    </message>
    <message>
        <source>Salida y puesta de la Luna: %1 rechaza la consulta (%2)</source>
        <translation>Moonrise and moonset: %1 refuses the request (%2)</translation>
    </message>
    <message>
        <source>Salida y puesta de la Luna: %1 no responde</source>
        <translation>Moonrise and moonset: %1 does not answer</translation>
    </message>
    <message>
        <source>Salida y puesta de la Luna: consultando…</source>
        <translation>Moonrise and moonset: asking…</translation>
    </message>
    <message>
        <source>Luna a la vista</source>
        <translation>Moon in view</translation>
    </message>
    <message>
        <source>Luna oculta</source>
        <translation>Moon hidden</translation>
    </message>
    <message>
        <source>Luna arriba</source>
        <translation>Moon up</translation>
    </message>
    <message>
        <source>Luna abajo</source>
        <translation>Moon down</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>buscando la puesta…</source>
        <translation>finding the set…</translation>
    </message>
    <message>
        <source>buscando la salida…</source>
        <translation>finding the rise…</translation>
    </message>
    <message>
        <source>no se pone antes del %1 UTC</source>
        <translation>does not set before %1 UTC</translation>
    </message>
    <message>
        <source>no sale antes del %1 UTC</source>
        <translation>does not rise before %1 UTC</translation>
    </message>
    <message>
        <source>Se pone en %1 (%2 UTC)</source>
        <translation>Sets in %1 (%2 UTC)</translation>
    </message>
    <message>
        <source>Sale en %1 (%2 UTC)</source>
        <translation>Rises in %1 (%2 UTC)</translation>
    </message>
    <message>
        <source>La próxima salida o puesta de la Luna por el suelo de la antena: donde la elevación que sigue el rotor cruza el límite inferior y la máscara de horizonte (trayectoria de trackd, al segundo)</source>
        <translation>The next moonrise or moonset by the antenna&apos;s floor: where the elevation the rotator follows crosses the lower limit and the horizon mask (trackd&apos;s track, to the second)</translation>
    </message>
    <message>
        <source>La próxima salida o puesta de la Luna sobre el horizonte, según passd (con refracción si así se eligió en la posición de la estación)</source>
        <translation>The next moonrise or moonset on the horizon, from passd (with refraction when the station position asks for it)</translation>
    </message>
</context>
<context>
    <name>PassChartTexts</name>
    <message>
        <source>sin paso</source>
        <translation>no pass</translation>
    </message>
    <message>
        <source>Paso %1</source>
        <translation>Pass %1</translation>
    </message>
</context>
<context>
    <name>PassChartWindow</name>
    <message>
        <source>Próximos: elevación de la Luna</source>
        <translation>Next passes: Moon elevation</translation>
    </message>
    <message>
        <source>Sin lista: pulse Buscar en la ventana Próximos.</source>
        <translation>No listing: press Search in the Next passes window.</translation>
    </message>
    <message>
        <source>Elevación de la Luna</source>
        <translation>Moon elevation</translation>
    </message>
    <message>
        <source>Elevación de la Luna en %1, pasos listados (UTC)</source>
        <translation>Moon elevation at %1, listed passes (UTC)</translation>
    </message>
    <message>
        <source>Paso</source>
        <translation>Pass</translation>
    </message>
    <message>
        <source>Paso %1</source>
        <translation>Pass %1</translation>
    </message>
    <message>
        <source>Sin pasos en los días buscados.</source>
        <translation>No passes in the days searched.</translation>
    </message>
    <message numerus="yes">
        <source>%n paso(s). Pase el ratón sobre el gráfico.</source>
        <translation>
            <numerusform>%n pass. Hover over the chart.</numerusform>
            <numerusform>%n passes. Hover over the chart.</numerusform>
        </translation>
    </message>
    <message>
        <source>Inicio/fin del listado</source>
        <translation>Start/end of listing</translation>
    </message>
    <message>
        <source>inicio del listado %1</source>
        <translation>start of listing %1</translation>
    </message>
    <message>
        <source>fin del listado %1</source>
        <translation>end of listing %1</translation>
    </message>
</context>
<context>
    <name>PassListWindow</name>
    <message>
        <source>Próximos </source>
        <translation>Next passes </translation>
    </message>
    <message>
        <source>Calculando ...</source>
        <translation>Computing ...</translation>
    </message>
    <message>
        <source>Archivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>días</source>
        <translation>days</translation>
    </message>
    <message>
        <source>Mi QTH</source>
        <translation>My QTH</translation>
    </message>
    <message>
        <source>Buscar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Gráfico</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Elevación de la Luna en los pasos listados</source>
        <translation>Moon elevation in the listed passes</translation>
    </message>
    <message>
        <source>Fecha/Hora              Azimut  Elev. Distancia  Path Loss</source>
        <translation>Date/Time               Azimuth Elev. Distance   Path Loss</translation>
    </message>
    <message>
        <source>   UTC                    º      º      km          dB</source>
        <translation>   UTC                    º      º      km          dB</translation>
    </message>
    <message>
        <source>Buscando...</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>Buscando ... %1</source>
        <translation>Searching ... %1</translation>
    </message>
    <message>
        <source>La respuesta de passd.exe es demasiado grande (más de %1 MB); no se muestra.</source>
        <translation>The reply of passd.exe is too large (over %1 MB); it is not shown.</translation>
    </message>
    <message>
        <source>Error al consultar passd.exe.</source>
        <translation>Error querying passd.exe.</translation>
    </message>
    <message>
        <source>No se pudo obtener respuesta de passd.exe.</source>
        <translation>No reply from passd.exe.</translation>
    </message>
    <message>
        <source>Compruebe que el servicio de pasos está en marcha.</source>
        <translation>Check that the pass service is running.</translation>
    </message>
    <message>
        <source>Detalle: %1</source>
        <translation>Detail: %1</translation>
    </message>
    <message>
        <source>VENTANA</source>
        <translation>WINDOW</translation>
    </message>
    <message>
        <source>La lista sigue en la ventana.</source>
        <translation>The listing stays in the window.</translation>
    </message>
    <message>
        <source>(elevación aparente: con refracción)</source>
        <translation>(apparent elevation: with refraction)</translation>
    </message>
</context>
<context>
    <name>PlanDays</name>
    <message>
        <source>excelente</source>
        <translation>excellent</translation>
    </message>
    <message>
        <source>muy buena</source>
        <translation>very good</translation>
    </message>
    <message>
        <source>buena</source>
        <translation>good</translation>
    </message>
    <message>
        <source>mala</source>
        <translation>poor</translation>
    </message>
    <message>
        <source>muy mala</source>
        <translation>very poor</translation>
    </message>
    <message>
        <source>Sol</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>sin ventana</source>
        <translation>no window</translation>
    </message>
</context>
<context>
    <name>PlannerWindow</name>
    <message>
        <source>Planificador EME</source>
        <translation>EME planner</translation>
    </message>
    <message>
        <source>opcional</source>
        <translation>optional</translation>
    </message>
    <message>
        <source>Calcular</source>
        <translation>Compute</translation>
    </message>
    <message>
        <source>Guardar CSV</source>
        <translation>Save CSV</translation>
    </message>
    <message>
        <source>Locator</source>
        <translation>Locator</translation>
    </message>
    <message>
        <source>Banda %1 MHz   Días</source>
        <translation>Band %1 MHz   Days</translation>
    </message>
    <message>
        <source>Fecha</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Inicio UTC</source>
        <translation>Start UTC</translation>
    </message>
    <message>
        <source>Fin UTC</source>
        <translation>End UTC</translation>
    </message>
    <message>
        <source>El máx</source>
        <translation>Max El</translation>
    </message>
    <message>
        <source>Dist km</source>
        <translation>Dist km</translation>
    </message>
    <message>
        <source>Sol-Luna</source>
        <translation>Sun-Moon</translation>
    </message>
    <message>
        <source>Nota</source>
        <translation>Grade</translation>
    </message>
    <message>
        <source>Dgrd a mitad de la ventana (UTC)</source>
        <translation>Dgrd at mid-window (UTC)</translation>
    </message>
    <message>
        <source>Calculando...</source>
        <translation>Computing...</translation>
    </message>
    <message>
        <source>passd no contesta: %1</source>
        <translation>passd does not answer: %1</translation>
    </message>
    <message>
        <source>passd: respuesta ilegible</source>
        <translation>passd: unreadable reply</translation>
    </message>
    <message>
        <source>%1 días desde %2</source>
        <translation>%1 days from %2</translation>
    </message>
    <message>
        <source>No se pudo guardar %1: %2</source>
        <translation>Could not save %1: %2</translation>
    </message>
    <message>
        <source>Guardado en %1</source>
        <translation>Saved in %1</translation>
    </message>
    <message>
        <source>passd rechazó la consulta (HTTP %1)</source>
        <translation>passd refused the request (HTTP %1)</translation>
    </message>
    <message>
        <source>passd: %1</source>
        <translation>passd: %1</translation>
    </message>
    <message>
        <source>la ventana de hoy (%1–%2 UTC) ya terminó</source>
        <translation>today&apos;s window (%1–%2 UTC) is over</translation>
    </message>
    <message>
        <source>ventana en curso hasta las %1 UTC</source>
        <translation>window under way until %1 UTC</translation>
    </message>
    <message>
        <source>%1, en curso</source>
        <translation>%1, under way</translation>
    </message>
</context>
<context>
    <name>PointingHub</name>
    <message>
        <source>Concentrador: pasó el tiempo de la posición pedida por %1; vuelve el objetivo anterior</source>
        <translation>Hub: the position asked by %1 timed out; back to the previous target</translation>
    </message>
    <message>
        <source>Concentrador: %1; queda apagado</source>
        <translation>Hub: %1; it stays off</translation>
    </message>
    <message>
        <source>Concentrador: servidor rotctld en %1:%2</source>
        <translation>Hub: rotctld server on %1:%2</translation>
    </message>
    <message>
        <source>Concentrador: no se pudo abrir el servidor rotctld en %1:%2 (%3)</source>
        <translation>Hub: could not open the rotctld server on %1:%2 (%3)</translation>
    </message>
    <message>
        <source>Concentrador: escucha %1 en UDP %2:%3</source>
        <translation>Hub: listening for %1 on UDP %2:%3</translation>
    </message>
    <message>
        <source>Concentrador: no se pudo abrir UDP %1:%2 para %3 (%4)</source>
        <translation>Hub: could not open UDP %1:%2 for %3 (%4)</translation>
    </message>
    <message>
        <source>Concentrador: estado en JSON a %1:%2 cada segundo</source>
        <translation>Hub: JSON state to %1:%2 every second</translation>
    </message>
    <message>
        <source>Concentrador: no se pudo enviar el estado a %1:%2 (%3)</source>
        <translation>Hub: could not send the state to %1:%2 (%3)</translation>
    </message>
    <message>
        <source>no se permite mandar el rotor desde otros programas</source>
        <translation>other programs are not allowed to command the rotator</translation>
    </message>
    <message>
        <source>Concentrador: %1 de %2 rechazado: %3</source>
        <translation>Hub: %1 from %2 refused: %3</translation>
    </message>
    <message>
        <source>«ir a %1° %2°»</source>
        <translation>“go to %1° %2°”</translation>
    </message>
    <message>
        <source>posición fuera de todo rango</source>
        <translation>position out of any range</translation>
    </message>
    <message>
        <source>el rotor no está listo</source>
        <translation>the rotator is not ready</translation>
    </message>
    <message>
        <source>Concentrador: %1 pide ir a %2° %3°</source>
        <translation>Hub: %1 asks to go to %2° %3°</translation>
    </message>
    <message>
        <source>«parar»</source>
        <translation>“stop”</translation>
    </message>
    <message>
        <source>Concentrador: %1 pide parar el rotor</source>
        <translation>Hub: %1 asks to stop the rotator</translation>
    </message>
    <message>
        <source>«aparcar»</source>
        <translation>“park”</translation>
    </message>
    <message>
        <source>Concentrador: %1 pide aparcar el rotor</source>
        <translation>Hub: %1 asks to park the rotator</translation>
    </message>
</context>
<context>
    <name>PointingTableEditor</name>
    <message>
        <source>el archivo pasa de %1 KiB</source>
        <translation>the file is larger than %1 KiB</translation>
    </message>
    <message>
        <source>más de %1 filas</source>
        <translation>more than %1 rows</translation>
    </message>
    <message>
        <source>número de columnas incorrecto</source>
        <translation>wrong number of columns</translation>
    </message>
    <message>
        <source>el tipo debe ser az o el</source>
        <translation>the kind must be az or el</translation>
    </message>
    <message>
        <source>un valor no es un número decimal</source>
        <translation>a value is not a decimal number</translation>
    </message>
    <message>
        <source>un valor está fuera de su margen</source>
        <translation>a value is out of its range</translation>
    </message>
    <message>
        <source>ángulo repetido</source>
        <translation>angle given twice</translation>
    </message>
    <message>
        <source>Fila %1 rechazada: %2</source>
        <translation>Row %1 refused: %2</translation>
    </message>
    <message>
        <source>línea %1: %2 (%3)</source>
        <translation>line %1: %2 (%3)</translation>
    </message>
    <message>
        <source>Tabla de corrección</source>
        <translation>Correction table</translation>
    </message>
    <message>
        <source>Máscara de horizonte</source>
        <translation>Horizon mask</translation>
    </message>
    <message>
        <source>Tipo (az/el)</source>
        <translation>Kind (az/el)</translation>
    </message>
    <message>
        <source>Ángulo °</source>
        <translation>Angle °</translation>
    </message>
    <message>
        <source>Δ az °</source>
        <translation>Δ az °</translation>
    </message>
    <message>
        <source>Δ el °</source>
        <translation>Δ el °</translation>
    </message>
    <message>
        <source>Azimut °</source>
        <translation>Azimuth °</translation>
    </message>
    <message>
        <source>Elevación mínima °</source>
        <translation>Minimum elevation °</translation>
    </message>
    <message>
        <source>Añadir fila</source>
        <translation>Add row</translation>
    </message>
    <message>
        <source>Quitar filas</source>
        <translation>Remove rows</translation>
    </message>
    <message>
        <source>Importar CSV...</source>
        <translation>Import CSV...</translation>
    </message>
    <message>
        <source>Exportar CSV...</source>
        <translation>Export CSV...</translation>
    </message>
    <message>
        <source>Tablas CSV (*.csv)</source>
        <translation>CSV tables (*.csv)</translation>
    </message>
    <message>
        <source>Exportar CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>Importar CSV</source>
        <translation>Import CSV</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 no se importa: %2</source>
        <translation>%1 not imported: %2</translation>
    </message>
    <message>
        <source>%1 no se escribió: %2</source>
        <translation>%1 was not written: %2</translation>
    </message>
</context>
<context>
    <name>PolarisationFrame</name>
    <message>
        <source>Rotor de polarización...</source>
        <translation>Polarisation rotator...</translation>
    </message>
    <message>
        <source>Polarización: conectando con el rotor</source>
        <translation>Polarisation: connecting to the rotator</translation>
    </message>
    <message>
        <source>Polarización: sin rotor (se reintenta)</source>
        <translation>Polarisation: no rotator (trying again)</translation>
    </message>
    <message>
        <source>Polarización: sin DX, el alimentador no se mueve</source>
        <translation>Polarisation: no DX, the feed stays</translation>
    </message>
    <message>
        <source>Polarización: %1° fuera de los límites %2°…%3°; no se envía</source>
        <translation>Polarisation: %1° outside the limits %2°…%3°; not sent</translation>
    </message>
    <message>
        <source>Polarización: %1° fuera del margen del controlador; no se envía</source>
        <translation>Polarisation: %1° outside the controller&apos;s range; not sent</translation>
    </message>
    <message>
        <source> TX</source>
        <translation> TX</translation>
    </message>
    <message>
        <source> RX</source>
        <translation> RX</translation>
    </message>
    <message>
        <source>Alimentador%1: orden %2° leído %3° pérdida %4 dB</source>
        <translation>Feed%1: commanded %2° read %3° loss %4 dB</translation>
    </message>
    <message>
        <source>Rotor de polarización conectado</source>
        <translation>Polarisation rotator connected</translation>
    </message>
    <message>
        <source>Rotor de polarización: falló la conexión</source>
        <translation>Polarisation rotator: the connection failed</translation>
    </message>
</context>
<context>
    <name>PolarisationSettingsDialog</name>
    <message>
        <source>Rotor de polarización</source>
        <translation>Polarisation rotator</translation>
    </message>
    <message>
        <source>Apagado</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Ángulo fijo</source>
        <translation>Fixed angle</translation>
    </message>
    <message>
        <source>Hacia el DX (Dpol)</source>
        <translation>To the DX (Dpol)</translation>
    </message>
    <message>
        <source>Modo</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Ángulo fijo del alimentador</source>
        <translation>Fixed feed angle</translation>
    </message>
    <message>
        <source>rotctld (Hamlib)</source>
        <translation>rotctld (Hamlib)</translation>
    </message>
    <message>
        <source>GS-232 por puerto serie</source>
        <translation>GS-232 on a serial port</translation>
    </message>
    <message>
        <source>Controlador</source>
        <translation>Controller</translation>
    </message>
    <message>
        <source>Dirección de rotctld</source>
        <translation>rotctld address</translation>
    </message>
    <message>
        <source>Puerto de rotctld</source>
        <translation>rotctld port</translation>
    </message>
    <message>
        <source>Puerto serie GS-232</source>
        <translation>GS-232 serial port</translation>
    </message>
    <message>
        <source>Límite inferior del rotor</source>
        <translation>Rotator&apos;s lower limit</translation>
    </message>
    <message>
        <source>Límite superior del rotor</source>
        <translation>Rotator&apos;s upper limit</translation>
    </message>
    <message>
        <source>Tolerancia</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>Ángulo del rotor con el alimentador en su referencia</source>
        <translation>Rotator angle with the feed at its reference</translation>
    </message>
    <message>
        <source>El ángulo del rotor crece en sentido antihorario visto desde detrás de la antena</source>
        <translation>The rotator&apos;s angle grows counterclockwise seen from behind the antenna</translation>
    </message>
    <message>
        <source>Rotación de Faraday en un sentido del trayecto, horaria positiva; con 0 los ángulos de recepción y transmisión coinciden</source>
        <translation>One-way Faraday rotation, clockwise positive; at 0 the receive and transmit angles are the same</translation>
    </message>
    <message>
        <source>Rotación de Faraday</source>
        <translation>Faraday rotation</translation>
    </message>
    <message>
        <source>Primeros (pares)</source>
        <translation>First (even)</translation>
    </message>
    <message>
        <source>Segundos (impares)</source>
        <translation>Second (odd)</translation>
    </message>
    <message>
        <source>Transmito en los periodos T/R</source>
        <translation>I transmit in the T/R periods</translation>
    </message>
    <message>
        <source>Los límites %1° y %2° no forman un margen</source>
        <translation>The limits %1° and %2° make no range</translation>
    </message>
    <message>
        <source>El ángulo fijo %1° lleva el rotor a %2°, fuera de sus límites %3°…%4°</source>
        <translation>The fixed angle %1° takes the rotator to %2°, outside its limits %3°…%4°</translation>
    </message>
    <message>
        <source>La dirección de rotctld no es válida</source>
        <translation>The rotctld address is not valid</translation>
    </message>
    <message>
        <source>El puerto de rotctld «%1» no es un número de puerto</source>
        <translation>The rotctld port “%1” is not a port number</translation>
    </message>
    <message>
        <source>Falta el puerto serie del controlador GS-232</source>
        <translation>The GS-232 controller&apos;s serial port is missing</translation>
    </message>
</context>
<context>
    <name>PolarisationSettingsTexts</name>
    <message>
        <source>Config.txt: POLMIN=%1 y POLMAX=%2 no forman un margen; se usan %3 y %4</source>
        <translation>Config.txt: POLMIN=%1 and POLMAX=%2 make no range; %3 and %4 are used</translation>
    </message>
</context>
<context>
    <name>PositionTexts</name>
    <message>
        <source>la posición exacta necesita latitud y longitud (o ninguna de las dos)</source>
        <translation>the exact position needs both latitude and longitude (or neither)</translation>
    </message>
    <message>
        <source>latitud «%1» no válida: grados decimales de -90 a 90</source>
        <translation>latitude “%1” not valid: decimal degrees from -90 to 90</translation>
    </message>
    <message>
        <source>longitud «%1» no válida: grados decimales de -180 a 180</source>
        <translation>longitude “%1” not valid: decimal degrees from -180 to 180</translation>
    </message>
    <message>
        <source>Config.txt: %1; se usa el centro del locator</source>
        <translation>Config.txt: %1; using the locator&apos;s centre</translation>
    </message>
    <message>
        <source>Config.txt: %1%2 no es válido; se usa 0</source>
        <translation>Config.txt: %1%2 is not valid; using 0</translation>
    </message>
</context>
<context>
    <name>ProgramOptions</name>
    <message>
        <source>falta el valor de %1</source>
        <translation>missing value of %1</translation>
    </message>
    <message>
        <source>idioma desconocido &quot;%1&quot;</source>
        <translation>unknown language &quot;%1&quot;</translation>
    </message>
    <message>
        <source>opción desconocida %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>argumento inesperado &quot;%1&quot;</source>
        <translation>unexpected argument &quot;%1&quot;</translation>
    </message>
    <message>
        <source>uso: orvane [--help] [--version] [opciones de Qt, p. ej. -platform offscreen]
Orvane: seguimiento de la Luna para estaciones de rebote lunar (EME).

  --help      muestra esta ayuda y termina
  --version   muestra la versión y termina
  --language es|en|auto
              el idioma de la ventana en esta ejecución (si no, el de
              LANGUAGE= en Config.txt; auto: el del escritorio)

Si la carpeta del programa se puede escribir (uso portátil), Config.txt, los
archivos guardados y los registros de los servicios quedan en ella. Si no
(programa instalado), Config.txt va en $XDG_CONFIG_HOME/orvane (~/.config/orvane),
los archivos guardados en ~/Documents/Orvane o la carpeta elegida en el menú
Archivo, los registros de passd y trackd en $XDG_STATE_HOME/orvane
(~/.local/state/orvane), y un de440s.bsp descargado se lee de
$XDG_DATA_HOME/orvane (~/.local/share/orvane). ORVANE_INSTALLED=1 (o 0) fuerza
un modo u otro.
</source>
        <translation>usage: orvane [--help] [--version] [Qt options, e.g. -platform offscreen]
Orvane: Moon tracking for Earth-Moon-Earth (EME) stations.

  --help      shows this help and ends
  --version   shows the version and ends
  --language es|en|auto
              the window&apos;s language for this run (else the one of
              LANGUAGE= in Config.txt; auto: the desktop&apos;s)

If the program folder can be written (portable use), Config.txt, the saved
files and the services&apos; logs stay in it. If not (installed program),
Config.txt goes in $XDG_CONFIG_HOME/orvane (~/.config/orvane), the saved files
in ~/Documents/Orvane or the folder chosen in the File menu, the logs of passd
and trackd in $XDG_STATE_HOME/orvane (~/.local/state/orvane), and a downloaded
de440s.bsp is read from $XDG_DATA_HOME/orvane (~/.local/share/orvane).
ORVANE_INSTALLED=1 (or 0) forces one layout or the other.
</translation>
    </message>
</context>
<context>
    <name>RadioFrame</name>
    <message>
        <source>La frecuencia del sked (%1 MHz) no está en la banda elegida (%2 MHz)</source>
        <translation>The sked frequency (%1 MHz) is not in the chosen band (%2 MHz)</translation>
    </message>
    <message>
        <source>Radio: el modo DX necesita el DX Grid del panel EME</source>
        <translation>Radio: DX mode needs the DX Grid of the EME panel</translation>
    </message>
    <message>
        <source>Radio: sin Doppler de trackd; la corrección no cambia</source>
        <translation>Radio: no Doppler from trackd; the correction stays</translation>
    </message>
    <message>
        <source>Radio: la posición de la Luna tiene más de %1 s; no se envía nada</source>
        <translation>Radio: the Moon position is more than %1 s old; nothing is sent</translation>
    </message>
    <message>
        <source>No se pudo escribir azel.dat (%1); se sigue intentando cada segundo</source>
        <translation>Could not write azel.dat (%1); trying again every second</translation>
    </message>
</context>
<context>
    <name>ReportTexts</name>
    <message>
        <source>Fecha/Hora  UTC             %1         %2     Distancia  Path Loss (%3 MHz)</source>
        <translation>Date/Time   UTC             %1         %2     Distance   Path Loss (%3 MHz)</translation>
    </message>
    <message>
        <source>                         Az      El      Az      El      Km.        dB</source>
        <translation>                         Az      El      Az      El      Km.        dB</translation>
    </message>
    <message>
        <source>Duración de la ventana: %1 minutos</source>
        <translation>Window length: %1 minutes</translation>
    </message>
    <message>
        <source>Duración de la ventana: %1 h %2 min. de %3 a %4</source>
        <translation>Window length: %1 h %2 min. from %3 to %4</translation>
    </message>
    <message>
        <source>Sin ventanas entre %1 y %2</source>
        <translation>No common windows between %1 and %2</translation>
    </message>
    <message>
        <source>Ventana_</source>
        <extracomment>The start of the saved report&apos;s name (letters only, then &quot;_&quot;).</extracomment>
        <translation>Window_</translation>
    </message>
</context>
<context>
    <name>RigPanel</name>
    <message>
        <source>Radio</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Sked (Hz)</source>
        <translation>Sked (Hz)</translation>
    </message>
    <message>
        <source>Doppler</source>
        <translation>Doppler</translation>
    </message>
    <message>
        <source>Eco propio</source>
        <translation>Own echo</translation>
    </message>
    <message>
        <source>Constante en la Luna</source>
        <translation>Constant on the Moon</translation>
    </message>
    <message>
        <source>Paso (Hz)</source>
        <translation>Step (Hz)</translation>
    </message>
    <message>
        <source>Conectar</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Radio…</source>
        <translation>Radio…</translation>
    </message>
    <message>
        <source>Ajustes de la radio: rigctld local, conectar al iniciar</source>
        <translation>Radio settings: local rigctld, connect at start</translation>
    </message>
    <message>
        <source>RX (Hz)</source>
        <translation>RX (Hz)</translation>
    </message>
    <message>
        <source>TX (Hz)</source>
        <translation>TX (Hz)</translation>
    </message>
    <message>
        <source>Corr. (Hz)</source>
        <translation>Corr. (Hz)</translation>
    </message>
    <message>
        <source>sin split</source>
        <translation>no split</translation>
    </message>
    <message>
        <source>Radio: desconectada</source>
        <translation>Radio: disconnected</translation>
    </message>
    <message>
        <source>Radio: conectando…</source>
        <translation>Radio: connecting…</translation>
    </message>
    <message>
        <source>Radio: conectada</source>
        <translation>Radio: connected</translation>
    </message>
    <message>
        <source>Desconectar</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Frecuencia del sked: MHz con decimales (1296.100) o Hz enteros (1296100000); vacío: sin corrección</source>
        <translation>Sked frequency: MHz with decimals (1296.100) or whole Hz (1296100000); empty: no correction</translation>
    </message>
    <message>
        <source>Radio: reconectando…</source>
        <translation>Radio: reconnecting…</translation>
    </message>
    <message>
        <source>En el eco del DX</source>
        <translation>On DX echo</translation>
    </message>
    <message>
        <source>Llamar al DX</source>
        <translation>Call DX</translation>
    </message>
    <message>
        <source>a mano</source>
        <translation>by hand</translation>
    </message>
    <message>
        <source>Completo al DX</source>
        <translation>Full Doppler to DX</translation>
    </message>
    <message>
        <source>Radio: PTT de la radio, corrección congelada</source>
        <translation>Radio: radio PTT, correction frozen</translation>
    </message>
    <message>
        <source>Radio: WSJT-X transmite, corrección congelada</source>
        <translation>Radio: WSJT-X transmitting, correction frozen</translation>
    </message>
    <message>
        <source>Radio: PTT de la radio, TX sigue el Doppler</source>
        <translation>Radio: radio PTT, TX follows the Doppler</translation>
    </message>
    <message>
        <source>Radio: WSJT-X transmite, TX sigue el Doppler</source>
        <translation>Radio: WSJT-X transmitting, TX follows the Doppler</translation>
    </message>
    <message>
        <source>Eco propio: RX = sked + D_eco, TX = sked
DX: RX = sked + D_dx, TX = sked (el DX no corrige)
Constante en la Luna: RX = sked + D_eco/2, TX = sked − D_eco/2
Completo al DX: RX = sked + D_dx, TX = sked − D_dx (el DX se queda en el sked)
En el eco del DX: RX = sked + D_dx, TX = sked + E − D_dx, E = 2·(D_dx − D_eco/2) fijado al elegirlo o al cambiar de DX
Llamar al DX: RX a mano, TX = dial − D_eco (el dial se lee cada segundo)</source>
        <translation>Own echo: RX = sked + D_echo, TX = sked
DX: RX = sked + D_dx, TX = sked (the DX does not correct)
Constant on the Moon: RX = sked + D_echo/2, TX = sked − D_echo/2
Full Doppler to DX: RX = sked + D_dx, TX = sked − D_dx (the DX stays on the sked)
On DX echo: RX = sked + D_dx, TX = sked + E − D_dx, E = 2·(D_dx − D_echo/2) fixed when chosen or when the DX changes
Call DX: RX by hand, TX = dial − D_echo (the dial is read every second)</translation>
    </message>
</context>
<context>
    <name>RigSettingsDialog</name>
    <message>
        <source>Radio</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Conectar la radio al iniciar</source>
        <translation>Connect the radio at start</translation>
    </message>
    <message>
        <source>El rigctld local escucha en 127.0.0.1:%1 (puerto de la dirección rigctld)</source>
        <translation>The local rigctld listens on 127.0.0.1:%1 (the port of the rigctld address)</translation>
    </message>
    <message>
        <source>Una sola corrección de TX por transmisión</source>
        <translation>One TX correction per transmission</translation>
    </message>
    <message>
        <source>Para radios que no cambian de frecuencia mientras transmiten: TX se calcula para la mitad del periodo T/R siguiente y se fija antes de que empiece</source>
        <translation>For radios that cannot change frequency while transmitting: TX is computed for the middle of the coming T/R period and set before it starts</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Periodo T/R del modo digital; mientras se sigue a WSJT-X manda el suyo</source>
        <translation>T/R period of the digital mode; while WSJT-X is followed, its own is used</translation>
    </message>
    <message>
        <source>vacío: no se escribe</source>
        <translation>empty: not written</translation>
    </message>
    <message>
        <source>Archivo que los programas de rotor leen cada segundo (azel.dat); ruta absoluta</source>
        <translation>File that rotator programs read every second (azel.dat); absolute path</translation>
    </message>
    <message>
        <source>Elegir…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>Modos digitales</source>
        <translation>Digital modes</translation>
    </message>
    <message>
        <source>Periodo T/R</source>
        <translation>T/R period</translation>
    </message>
    <message>
        <source>azel.dat</source>
        <translation>azel.dat</translation>
    </message>
    <message>
        <source>Línea extra: Dpol, MNR, Dgrd, anchos, polarización y corrección</source>
        <translation>Extra line: Dpol, MNR, Dgrd, widths, polarisation and correction</translation>
    </message>
    <message>
        <source>Una quinta línea tras las cuatro que escribe WSJT-X, que quedan como las suyas</source>
        <translation>A fifth line after the four WSJT-X writes, which stay as WSJT-X writes them</translation>
    </message>
    <message>
        <source>TX sigue el Doppler durante la transmisión</source>
        <translation>TX follows the Doppler while transmitting</translation>
    </message>
    <message>
        <source>Para radios que aceptan cambios de frecuencia mientras transmiten: TX se ajusta al paso durante toda la transmisión. Si la radio rechaza un cambio, esta opción se apaga sola</source>
        <translation>For radios that accept frequency changes while transmitting: TX is set at the step throughout the transmission. If the radio refuses a change, this option turns itself off</translation>
    </message>
</context>
<context>
    <name>RigSettingsTexts</name>
    <message>
        <source>la ruta de azel.dat tiene caracteres de control</source>
        <translation>the azel.dat path has control characters</translation>
    </message>
    <message>
        <source>la ruta de azel.dat debe ser absoluta</source>
        <translation>the azel.dat path must be absolute</translation>
    </message>
    <message>
        <source>azel.dat debe ser un archivo, no una carpeta</source>
        <translation>azel.dat must be a file, not a folder</translation>
    </message>
    <message>
        <source>la carpeta de azel.dat no existe: %1</source>
        <translation>the azel.dat folder does not exist: %1</translation>
    </message>
</context>
<context>
    <name>RigTexts</name>
    <message>
        <source>Conectado a rigctld %1 (dial %2 Hz)</source>
        <translation>Connected to rigctld %1 (dial %2 Hz)</translation>
    </message>
    <message>
        <source>Desconectado de rigctld %1</source>
        <translation>Disconnected from rigctld %1</translation>
    </message>
    <message>
        <source>La radio no tiene split (RPRT %1: %2): solo se ajusta RX</source>
        <translation>The radio has no split (RPRT %1: %2): RX only</translation>
    </message>
    <message>
        <source>PTT: corrección congelada</source>
        <translation>PTT: correction frozen</translation>
    </message>
    <message>
        <source>PTT libre</source>
        <translation>PTT released</translation>
    </message>
    <message>
        <source>Radio: %1</source>
        <translation>Radio: %1</translation>
    </message>
    <message>
        <source>Error rigctld: %1</source>
        <translation>rigctld error: %1</translation>
    </message>
    <message>
        <source>rigctld %1 perdido: se reconecta solo</source>
        <translation>rigctld %1 lost: reconnecting by itself</translation>
    </message>
    <message>
        <source>Enlace con rigctld %1 perdido (%2); se reintenta cada 5 s, hasta cada 60 s</source>
        <translation>Link with rigctld %1 lost (%2); retrying every 5 s, up to every 60 s</translation>
    </message>
    <message>
        <source>PTT: TX sigue el Doppler durante la transmisión</source>
        <translation>PTT: TX follows the Doppler while transmitting</translation>
    </message>
    <message>
        <source>La radio rechazó &quot;%1&quot; durante la transmisión (RPRT %2: %3): TX ya no sigue el Doppler al transmitir; una sola corrección por transmisión</source>
        <translation>The radio refused &quot;%1&quot; while transmitting (RPRT %2: %3): TX no longer follows the Doppler while transmitting; one correction per transmission</translation>
    </message>
    <message>
        <source>Llamar al DX: dial %1 Hz leído de nuevo; TX lo sigue</source>
        <translation>Call DX: dial %1 Hz read again; TX follows it</translation>
    </message>
    <message>
        <source>Llamar al DX: no se puede leer el dial (RPRT %1: %2); TX no cambia</source>
        <translation>Call DX: the dial cannot be read (RPRT %1: %2); TX unchanged</translation>
    </message>
    <message>
        <source>Llamar al DX: el VFO actual es %1, el de TX; vuelva al VFO de RX. TX no cambia</source>
        <translation>Call DX: the current VFO is %1, the TX one; go back to the RX VFO. TX unchanged</translation>
    </message>
    <message>
        <source>Llamar al DX: el dial (%1 MHz) no está en la banda elegida (%2 MHz); TX no cambia</source>
        <translation>Call DX: the dial (%1 MHz) is not in the band chosen (%2 MHz); TX unchanged</translation>
    </message>
    <message>
        <source>Llamar al DX: TX (%1 MHz) quedaría fuera de la banda elegida (%2 MHz); TX no cambia</source>
        <translation>Call DX: TX (%1 MHz) would lie outside the band chosen (%2 MHz); TX unchanged</translation>
    </message>
    <message>
        <source>La radio no acepta cambios al transmitir (RPRT %1): &quot;TX sigue el Doppler&quot; desactivado</source>
        <translation>The radio takes no changes while transmitting (RPRT %1): &quot;TX follows the Doppler&quot; turned off</translation>
    </message>
</context>
<context>
    <name>RotatorFrame</name>
    <message>
        <source>Seguir</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>Park</source>
        <translation>Park</translation>
    </message>
    <message>
        <source>real %1 %2</source>
        <translation>actual %1 %2</translation>
    </message>
    <message>
        <source>Rotor</source>
        <translation>Rotator</translation>
    </message>
    <message>
        <source>cielo %1 %2</source>
        <translation>sky %1 %2</translation>
    </message>
    <message>
        <source>%1 bajo la máscara (el %2° &lt; %3°): no se envía</source>
        <translation>%1 below the mask (el %2° &lt; %3°): not sent</translation>
    </message>
    <message>
        <source>%1 bajo el límite (el %2° &lt; %3°): no se envía</source>
        <translation>%1 below the limit (el %2° &lt; %3°): not sent</translation>
    </message>
    <message>
        <source>  Δobj %1 %2</source>
        <translation>  Δtgt %1 %2</translation>
    </message>
</context>
<context>
    <name>RotatorSettingsDialog</name>
    <message>
        <source>Rotor</source>
        <translation>Rotator</translation>
    </message>
    <message>
        <source>Una posición nueva sale cuando cambia la celda de este tamaño (1 = grado entero)</source>
        <translation>A new position is sent when the cell of this size changes (1 = whole degree)</translation>
    </message>
    <message>
        <source>Aparcar al ponerse la Luna</source>
        <translation>Park at moonset</translation>
    </message>
    <message>
        <source>Preapuntar al próximo orto (Luna bajo el horizonte)</source>
        <translation>Pre-point to the next moonrise (Moon below the horizon)</translation>
    </message>
    <message>
        <source>siempre</source>
        <translation>always</translation>
    </message>
    <message>
        <source>segundos </source>
        <translation>seconds </translation>
    </message>
    <message>
        <source>Conectar el rotor al iniciar</source>
        <translation>Connect the rotator at start</translation>
    </message>
    <message>
        <source>Leer la posición del GS-232 (C2)</source>
        <translation>Read the GS-232 position (C2)</translation>
    </message>
    <message>
        <source>Apuntado</source>
        <translation>Pointing</translation>
    </message>
    <message>
        <source>Tolerancia</source>
        <translation>Tolerance</translation>
    </message>
    <message>
        <source>Azimut</source>
        <translation>Azimuth</translation>
    </message>
    <message>
        <source>Elevación</source>
        <translation>Elevation</translation>
    </message>
    <message>
        <source>Aparcar en</source>
        <translation>Park at</translation>
    </message>
    <message>
        <source>Mover en</source>
        <translation>Move at</translation>
    </message>
    <message>
        <source>Dirección</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Puerto</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>0–360° (tope al norte)</source>
        <translation>0–360° (stop at north)</translation>
    </message>
    <message>
        <source>0–450°</source>
        <translation>0–450°</translation>
    </message>
    <message>
        <source>−180–180° (tope al sur)</source>
        <translation>−180–180° (stop at south)</translation>
    </message>
    <message>
        <source>180–540° (empieza al sur)</source>
        <translation>180–540° (starts at south)</translation>
    </message>
    <message>
        <source>otro (los límites de arriba)</source>
        <translation>other (the limits above)</translation>
    </message>
    <message>
        <source>Pasar por encima (elevación 0–180°) en pasos altos</source>
        <translation>Over the top (elevation 0–180°) on high passes</translation>
    </message>
    <message>
        <source>desde </source>
        <translation>from </translation>
    </message>
    <message>
        <source>La máscara es la elevación mínima en la visibilidad y en las estaciones</source>
        <translation>The mask is the lowest elevation in the visibility search and the stations</translation>
    </message>
    <message>
        <source>Editar...</source>
        <translation>Edit...</translation>
    </message>
    <message>
        <source>Corrección, horizonte y giro</source>
        <translation>Correction, horizon and rotation</translation>
    </message>
    <message>
        <source>Margen del rotor</source>
        <translation>Rotator range</translation>
    </message>
    <message>
        <source>Desvío az / el</source>
        <translation>Offset az / el</translation>
    </message>
    <message>
        <source>Tabla de corrección</source>
        <translation>Correction table</translation>
    </message>
    <message>
        <source>Máscara de horizonte</source>
        <translation>Horizon mask</translation>
    </message>
    <message>
        <source>ninguna</source>
        <translation>none</translation>
    </message>
    <message>
        <source>%1 filas de azimut, %2 de elevación</source>
        <translation>%1 azimuth rows, %2 elevation rows</translation>
    </message>
    <message>
        <source>%1 puntos</source>
        <translation>%1 points</translation>
    </message>
    <message>
        <source>Salida y puesta de la Luna por el límite inferior y la máscara</source>
        <translation>Moonrise and moonset by the lower limit and the mask</translation>
    </message>
</context>
<context>
    <name>RotatorSettingsTexts</name>
    <message>
        <source>Config.txt: %1=%2 y %3=%4 no forman un margen; se usan %5 y %6</source>
        <translation>Config.txt: %1=%2 and %3=%4 do not make a range; using %5 and %6</translation>
    </message>
    <message>
        <source>(falta)</source>
        <translation>(missing)</translation>
    </message>
</context>
<context>
    <name>RotatorTarget</name>
    <message>
        <source>«%1» no es un número</source>
        <translation>“%1” is not a number</translation>
    </message>
    <message>
        <source>%1 está fuera de %2</source>
        <translation>%1 is outside %2</translation>
    </message>
    <message>
        <source>AR 0…360°</source>
        <translation>RA 0…360°</translation>
    </message>
    <message>
        <source>Dec −90…90°</source>
        <translation>Dec −90…90°</translation>
    </message>
    <message>
        <source>azimut 0…360°</source>
        <translation>azimuth 0…360°</translation>
    </message>
    <message>
        <source>elevación −90…90°</source>
        <translation>elevation −90…90°</translation>
    </message>
</context>
<context>
    <name>RotatorTexts</name>
    <message>
        <source>puerto no válido: &quot;%1&quot;</source>
        <translation>invalid port: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Dispositivo no encontrado</source>
        <translation>Device not found</translation>
    </message>
    <message>
        <source>Dispositivo desconectado o no disponible</source>
        <translation>Device disconnected or not available</translation>
    </message>
    <message>
        <source>Desconectar</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Conectar</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Conectado a %1</source>
        <translation>Connected to %1</translation>
    </message>
    <message>
        <source>Desconectado de %1</source>
        <translation>Disconnected from %1</translation>
    </message>
    <message>
        <source>Seguimiento reanudado</source>
        <translation>Tracking resumed</translation>
    </message>
    <message>
        <source>%1 iniciado (pid %2)</source>
        <translation>%1 started (pid %2)</translation>
    </message>
    <message>
        <source>Error abriendo puerto %1</source>
        <translation>Error opening port %1</translation>
    </message>
    <message>
        <source>Error conectando al KTR</source>
        <translation>Error connecting to the KTR</translation>
    </message>
    <message>
        <source>Puerto no válido: &quot;%1&quot;</source>
        <translation>Invalid port: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>No se pudo conectar al controlador KTR.</source>
        <translation>Could not connect to the KTR controller.</translation>
    </message>
    <message>
        <source>Puerto: %1</source>
        <translation>Port: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>ErrorDePuerto</source>
        <translation>PortError</translation>
    </message>
    <message>
        <source>Error rotctld: %1</source>
        <translation>rotctld error: %1</translation>
    </message>
    <message>
        <source>rotctld %1:%2: %3</source>
        <translation>rotctld %1:%2: %3</translation>
    </message>
    <message>
        <source>rotctld %1:%2 perdido: se reconecta solo</source>
        <translation>rotctld %1:%2 lost: reconnecting by itself</translation>
    </message>
    <message>
        <source>Enlace con rotctld %1:%2 perdido (%3); se reintenta cada 5 s, hasta cada 60 s</source>
        <translation>Link with rotctld %1:%2 lost (%3); retrying every 5 s, up to every 60 s</translation>
    </message>
    <message>
        <source>Posición de la Luna de hace %1 s: no se envía nada</source>
        <translation>Moon position %1 s old: nothing is sent</translation>
    </message>
    <message>
        <source>Rotor: %1 está fuera de lo que el controlador acepta; no se envía</source>
        <translation>Rotator: %1 is outside what the controller accepts; not sent</translation>
    </message>
    <message>
        <source>%1 no se pudo leer (%2); no se usa</source>
        <translation>%1 could not be read (%2); not used</translation>
    </message>
    <message>
        <source>%1 rechazado, %2; no se usa</source>
        <translation>%1 refused, %2; not used</translation>
    </message>
    <message>
        <source>%1 no se pudo guardar: %2. Se sigue usando la tabla anterior.</source>
        <translation>%1 could not be saved: %2. The previous table stays in use.</translation>
    </message>
    <message>
        <source>Rotor: el controlador acepta azimut %1…%2° y elevación %3…%4°, menos que los límites de los ajustes; lo que quede fuera no se envía</source>
        <translation>Rotator: the controller takes azimuth %1…%2° and elevation %3…%4°, less than the settings&apos; limits; whatever lies outside is not sent</translation>
    </message>
    <message>
        <source>Rotor: Luna bajo la máscara del horizonte (el %1°, máscara %2°)</source>
        <translation>Rotator: Moon below the horizon mask (el %1°, mask %2°)</translation>
    </message>
    <message>
        <source>Rotor: Luna bajo el límite inferior (el %1°, límite %2°)</source>
        <translation>Rotator: Moon below the lower limit (el %1°, limit %2°)</translation>
    </message>
    <message>
        <source>Rotor: Luna bajo el horizonte (el %1°)</source>
        <translation>Rotator: Moon below the horizon (el %1°)</translation>
    </message>
    <message>
        <source>; la antena se queda en az %1° el %2° hasta que salga</source>
        <translation>; the antenna stays at az %1° el %2° until moonrise</translation>
    </message>
    <message>
        <source>; la antena se queda donde está hasta que salga</source>
        <translation>; the antenna stays where it is until moonrise</translation>
    </message>
    <message>
        <source>; preapuntando al próximo orto, az %1°</source>
        <translation>; pre-pointing at the next moonrise, az %1°</translation>
    </message>
    <message>
        <source>; aparcado hasta que salga</source>
        <translation>; parked until moonrise</translation>
    </message>
    <message>
        <source>Rotor: la Luna sale (el %1°); siguiendo la Luna</source>
        <translation>Rotator: the Moon rises (el %1°); following the Moon</translation>
    </message>
    <message>
        <source>Rotor: %1 bajo la máscara del horizonte (el %2°, máscara %3°), no se envía</source>
        <translation>Rotator: %1 below the horizon mask (el %2°, mask %3°), not sent</translation>
    </message>
    <message>
        <source>Rotor: %1 bajo el límite inferior (el %2°, límite %3°), no se envía</source>
        <translation>Rotator: %1 below the lower limit (el %2°, limit %3°), not sent</translation>
    </message>
    <message>
        <source>Rotor: %1 bajo el horizonte (el %2°), no se envía</source>
        <translation>Rotator: %1 below the horizon (el %2°), not sent</translation>
    </message>
    <message>
        <source>; la antena se queda en az %1° el %2°</source>
        <translation>; the antenna stays at az %1° el %2°</translation>
    </message>
    <message>
        <source>Rotor: %1 sobre el suelo (el %2°); siguiendo %1</source>
        <translation>Rotator: %1 above its floor (el %2°); following %1</translation>
    </message>
    <message>
        <source>Posición de %1 de hace %2 s: no se envía nada</source>
        <translation>Position of %1 %2 s old: nothing is sent</translation>
    </message>
</context>
<context>
    <name>RotctldHubTexts</name>
    <message>
        <source>Concentrador: %1 rechazado: ya hay %2 clientes</source>
        <translation>Hub: %1 refused: there are already %2 clients</translation>
    </message>
    <message>
        <source>Concentrador: %1 conectado</source>
        <translation>Hub: %1 connected</translation>
    </message>
    <message>
        <source>Concentrador: %1 desconectado</source>
        <translation>Hub: %1 disconnected</translation>
    </message>
    <message>
        <source>Concentrador: %1 cerrado: %2</source>
        <translation>Hub: %1 closed: %2</translation>
    </message>
    <message>
        <source>línea de más de %1 bytes</source>
        <translation>line over %1 bytes</translation>
    </message>
    <message>
        <source>no lee sus respuestas</source>
        <translation>it does not read its replies</translation>
    </message>
    <message>
        <source>Concentrador: %1 envía más de %2 órdenes por segundo; se rechazan las de más</source>
        <translation>Hub: %1 sends more than %2 commands a second; the extra ones are refused</translation>
    </message>
    <message numerus="yes">
        <source>Concentrador: %1: %n órdenes rechazadas por exceso</source>
        <translation>
            <numerusform>Hub: %1: %n command refused as excess</numerusform>
            <numerusform>Hub: %1: %n commands refused as excess</numerusform>
        </translation>
    </message>
    <message>
        <source>Concentrador: %1 rechazado: no es de las redes de este equipo</source>
        <translation>Hub: %1 refused: not on this computer&apos;s networks</translation>
    </message>
</context>
<context>
    <name>RotorUdpTexts</name>
    <message>
        <source>Concentrador: %1 envía más de %2 órdenes por segundo; se rechazan las de más</source>
        <translation>Hub: %1 sends more than %2 commands a second; the extra ones are refused</translation>
    </message>
    <message numerus="yes">
        <source>Concentrador: %1: %n órdenes rechazadas por exceso</source>
        <translation>
            <numerusform>Hub: %1: %n command refused as excess</numerusform>
            <numerusform>Hub: %1: %n commands refused as excess</numerusform>
        </translation>
    </message>
    <message>
        <source>Concentrador: %1: posición rechazada: no se conoce la posición del rotor para el eje que no da</source>
        <translation>Hub: %1: position refused: the rotator&apos;s position is not known for the axis it does not give</translation>
    </message>
</context>
<context>
    <name>ServiceKeeper</name>
    <message>
        <source>No se pudo iniciar %1: %2</source>
        <translation>Could not start %1: %2</translation>
    </message>
    <message>
        <source>%1 terminó (pid %2); se reinicia en %3 s</source>
        <translation>%1 ended (pid %2); restarting in %3 s</translation>
    </message>
    <message>
        <source>%1 terminó (pid %2)</source>
        <translation>%1 ended (pid %2)</translation>
    </message>
    <message>
        <source>%1 reiniciado (pid %2)</source>
        <translation>%1 restarted (pid %2)</translation>
    </message>
</context>
<context>
    <name>Services</name>
    <message>
        <source>no se encuentra %1</source>
        <translation>%1 not found</translation>
    </message>
    <message>
        <source>%1 no es ejecutable</source>
        <translation>%1 is not executable</translation>
    </message>
</context>
<context>
    <name>SkyPlot</name>
    <message>
        <source>Cielo en la estación: norte arriba, este a la derecha; horizonte en el borde, cénit en el centro. Trayectoria de la Luna (horas UTC), trazos bajo el horizonte.</source>
        <translation>Sky at the station: north up, east right; horizon at the edge, zenith in the centre. Moon track (UTC hours), dashed below the horizon.</translation>
    </message>
    <message>
        <source>Cielo (horas UTC)</source>
        <translation>Sky (UTC hours)</translation>
    </message>
    <message>
        <source>Sol</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Luna</source>
        <translation>Moon</translation>
    </message>
    <message>
        <source>Antena ordenada</source>
        <translation>Commanded antenna</translation>
    </message>
    <message>
        <source>Antena real</source>
        <translation>Actual antenna</translation>
    </message>
    <message>
        <source> (bajo el horizonte)</source>
        <translation> (below the horizon)</translation>
    </message>
    <message>
        <source>Objetivo %1</source>
        <translation>Target %1</translation>
    </message>
</context>
<context>
    <name>StationEditDialog</name>
    <message>
        <source>Editar estación</source>
        <translation>Edit station</translation>
    </message>
    <message>
        <source>Añadir estación</source>
        <translation>Add station</translation>
    </message>
    <message>
        <source>Indicativo:</source>
        <translation>Call:</translation>
    </message>
    <message>
        <source>Locator:</source>
        <translation>Locator:</translation>
    </message>
    <message>
        <source>El. mínima (°):</source>
        <translation>Min. el. (°):</translation>
    </message>
    <message>
        <source>Bandas (MHz):</source>
        <translation>Bands (MHz):</translation>
    </message>
    <message>
        <source>Notas:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>vacío: 0°</source>
        <translation>empty: 0°</translation>
    </message>
</context>
<context>
    <name>StationListTexts</name>
    <message>
        <source>línea %1</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>%1: %2 repetido (vale esta línea)</source>
        <translation>%1: %2 repeated (this line counts)</translation>
    </message>
    <message>
        <source>%1: la lista ya tiene %2 estaciones; el resto no se lee</source>
        <translation>%1: the list already has %2 stations; the rest is not read</translation>
    </message>
    <message>
        <source>el archivo tiene más de %1 MB</source>
        <translation>the file is larger than %1 MB</translation>
    </message>
    <message>
        <source>más de %1 líneas; el resto no se lee</source>
        <translation>more than %1 lines; the rest is not read</translation>
    </message>
    <message>
        <source>falta el indicativo</source>
        <translation>the call is missing</translation>
    </message>
    <message>
        <source>el indicativo «%1» debe tener de 3 a %2 caracteres</source>
        <translation>the call “%1” must have 3 to %2 characters</translation>
    </message>
    <message>
        <source>el indicativo «%1» solo admite letras, cifras y «/»</source>
        <translation>the call “%1” takes only letters, digits and “/”</translation>
    </message>
    <message>
        <source>el indicativo «%1» tiene una «/» fuera de lugar</source>
        <translation>the call “%1” has a “/” out of place</translation>
    </message>
    <message>
        <source>el indicativo «%1» necesita letras y cifras</source>
        <translation>the call “%1” needs letters and digits</translation>
    </message>
    <message>
        <source>falta el locator</source>
        <translation>the locator is missing</translation>
    </message>
    <message>
        <source>El locator</source>
        <translation>The locator</translation>
    </message>
    <message>
        <source>la elevación mínima «%1» debe ser un número de %2 a %3 grados</source>
        <translation>the minimum elevation “%1” must be a number from %2 to %3 degrees</translation>
    </message>
    <message>
        <source>la primera línea debe nombrar las columnas (%1)</source>
        <translation>the first line must name the columns (%1)</translation>
    </message>
    <message>
        <source>unas comillas quedan abiertas</source>
        <translation>a quote is left open</translation>
    </message>
    <message>
        <source>el archivo está vacío</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>%1 tiene más de %2 MB</source>
        <translation>%1 is larger than %2 MB</translation>
    </message>
    <message>
        <source>el archivo está en UTF-32, que no se lee; guárdelo como UTF-8</source>
        <translation>the file is in UTF-32, which is not read; save it as UTF-8</translation>
    </message>
    <message>
        <source>el archivo empieza con la marca de UTF-8 pero tiene bytes que no son UTF-8</source>
        <translation>the file begins with the UTF-8 mark but holds bytes that are not UTF-8</translation>
    </message>
    <message>
        <source>el archivo empieza con la marca de UTF-16 %1 pero no es UTF-16 válido</source>
        <translation>the file begins with the UTF-16 %1 mark but is not valid UTF-16</translation>
    </message>
    <message>
        <source>el archivo tiene bytes nulos: es UTF-16 sin marca de orden de bytes (BOM) o no es un archivo de texto; guárdelo como UTF-8</source>
        <translation>the file holds NUL bytes: it is UTF-16 without its byte-order mark (BOM) or not a text file; save it as UTF-8</translation>
    </message>
    <message>
        <source>el archivo tiene caracteres nulos: no es un archivo de texto</source>
        <translation>the file holds NUL characters: it is not a text file</translation>
    </message>
</context>
<context>
    <name>StationPositionDialog</name>
    <message>
        <source>Posición de la estación</source>
        <translation>Station position</translation>
    </message>
    <message>
        <source>Latitud y longitud exactas (grados decimales, WGS84; norte y este positivos). Vacías: el centro del locator.</source>
        <translation>Exact latitude and longitude (decimal degrees, WGS84; north and east positive). Empty: the locator&apos;s centre.</translation>
    </message>
    <message>
        <source>Latitud (°)</source>
        <translation>Latitude (°)</translation>
    </message>
    <message>
        <source>Longitud (°)</source>
        <translation>Longitude (°)</translation>
    </message>
    <message>
        <source>El rotor apunta a la elevación aparente (refracción de radio)</source>
        <translation>The rotator points at the apparent elevation (radio refraction)</translation>
    </message>
    <message>
        <source>Salida y puesta con refracción (listado de pases, planificador, pre-apuntado)</source>
        <translation>Rise and set with refraction (pass listing, planner, pre-pointing)</translation>
    </message>
    <message>
        <source>Aceptar</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>La altura es la de «Altura (m)» en la ventana principal (m sobre el elipsoide).</source>
        <translation>The height is the main window’s “Height (m)” (m above the ellipsoid).</translation>
    </message>
</context>
<context>
    <name>StationPositionFrame</name>
    <message>
        <source>Elev. aparente</source>
        <translation>Apparent el.</translation>
    </message>
    <message>
        <source>Posición…</source>
        <translation>Position…</translation>
    </message>
    <message>
        <source>%1°, %2°</source>
        <translation>%1°, %2°</translation>
    </message>
    <message>
        <source>centro del locator</source>
        <translation>locator centre</translation>
    </message>
    <message>
        <source> · rotor: elev. aparente</source>
        <translation> · rotator: apparent el.</translation>
    </message>
    <message>
        <source>Elevación aparente de la Luna: la geométrica más la refracción de radio (ITU-R P.834) a la altura de la estación</source>
        <translation>Apparent elevation of the Moon: the geometric one plus radio refraction (ITU-R P.834) at the station&apos;s height</translation>
    </message>
</context>
<context>
    <name>StationsTableModel</name>
    <message>
        <source>Indicativo</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Locator</source>
        <translation>Locator</translation>
    </message>
    <message>
        <source>Dist. (km)</source>
        <translation>Dist. (km)</translation>
    </message>
    <message>
        <source>El. Luna DX (°)</source>
        <translation>DX Moon el. (°)</translation>
    </message>
    <message>
        <source>Común ahora</source>
        <translation>Common now</translation>
    </message>
    <message>
        <source>Inicio (UTC)</source>
        <translation>Start (UTC)</translation>
    </message>
    <message>
        <source>Fin (UTC)</source>
        <translation>End (UTC)</translation>
    </message>
    <message>
        <source>Duración</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>El. máx (°)</source>
        <translation>Peak el. (°)</translation>
    </message>
    <message>
        <source>Calidad</source>
        <translation>Grade</translation>
    </message>
    <message>
        <source>Doppler DX (Hz)</source>
        <translation>DX Doppler (Hz)</translation>
    </message>
    <message>
        <source>Dpol (°)</source>
        <translation>Dpol (°)</translation>
    </message>
    <message>
        <source>Notas</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>sí</source>
        <translation>yes</translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>sin ventana</source>
        <translation>no window</translation>
    </message>
    <message>
        <source>%1 – %2 UTC (%3 min)
El. máx %4°  %5
Doppler DX %6 Hz  Dpol %7°
Dgrd %8 dB  Sol–Luna %9°</source>
        <translation>%1 – %2 UTC (%3 min)
Peak el. %4°  %5
DX Doppler %6 Hz  Dpol %7°
Dgrd %8 dB  Sun–Moon %9°</translation>
    </message>
    <message>
        <source>Oída (UTC)</source>
        <translation>Heard (UTC)</translation>
    </message>
    <message>
        <source>SNR</source>
        <translation>SNR</translation>
    </message>
    <message>
        <source>DT</source>
        <translation>DT</translation>
    </message>
    <message>
        <source>DF</source>
        <translation>DF</translation>
    </message>
    <message>
        <source>Modo</source>
        <translation>Mode</translation>
    </message>
</context>
<context>
    <name>StationsWindow</name>
    <message>
        <source>Estaciones EME</source>
        <translation>EME stations</translation>
    </message>
    <message>
        <source>Indicativo:</source>
        <translation>Call:</translation>
    </message>
    <message>
        <source>Filtro del indicativo: * cualquier texto, ? un carácter</source>
        <translation>Call filter: * any text, ? one character</translation>
    </message>
    <message>
        <source>Común ahora</source>
        <translation>Common now</translation>
    </message>
    <message>
        <source>Ventana en las próximas</source>
        <translation>Window within the next</translation>
    </message>
    <message>
        <source> h</source>
        <translation> h</translation>
    </message>
    <message>
        <source>todas</source>
        <translation>all</translation>
    </message>
    <message>
        <source>Banda:</source>
        <translation>Band:</translation>
    </message>
    <message>
        <source>Periodo:</source>
        <translation>Period:</translation>
    </message>
    <message>
        <source>Mi el. mín.:</source>
        <translation>My min. el.:</translation>
    </message>
    <message>
        <source> °</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Usar como DX</source>
        <translation>Use as DX</translation>
    </message>
    <message>
        <source>Añadir...</source>
        <translation>Add...</translation>
    </message>
    <message>
        <source>Editar...</source>
        <translation>Edit...</translation>
    </message>
    <message>
        <source>Quitar</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Importar...</source>
        <translation>Import...</translation>
    </message>
    <message>
        <source>también sin EME</source>
        <translation>also without EME</translation>
    </message>
    <message>
        <source>Al importar un archivo CALL3, tomar también las líneas sin la marca EME</source>
        <translation>When importing a CALL3 file, also take the lines without the EME mark</translation>
    </message>
    <message>
        <source>Exportar lista...</source>
        <translation>Export list...</translation>
    </message>
    <message>
        <source>Exportar ventanas...</source>
        <translation>Export windows...</translation>
    </message>
    <message>
        <source>No se pudo leer la lista de estaciones (%1)</source>
        <translation>Could not read the station list (%1)</translation>
    </message>
    <message>
        <source>Lista de estaciones: %1</source>
        <translation>Station list: %1</translation>
    </message>
    <message>
        <source>La lista de estaciones está vacía: «Importar...» o «Añadir...»</source>
        <translation>The station list is empty: “Import...” or “Add...”</translation>
    </message>
    <message>
        <source>; sin ventanas</source>
        <translation>; no windows</translation>
    </message>
    <message>
        <source>el servicio de pasos no respondió a tiempo</source>
        <translation>the pass service did not answer in time</translation>
    </message>
    <message>
        <source>el servicio de pasos no responde (%1)</source>
        <translation>the pass service does not answer (%1)</translation>
    </message>
    <message>
        <source>el servicio de pasos rehusó (%1): %2</source>
        <translation>the pass service refused (%1): %2</translation>
    </message>
    <message>
        <source>respuesta ilegible del servicio de pasos</source>
        <translation>unreadable reply from the pass service</translation>
    </message>
    <message>
        <source>Ventanas sin actualizar: %1</source>
        <translation>Windows not updated: %1</translation>
    </message>
    <message>
        <source>%1 estaciones, %2 con la Luna común ahora; calculado a las %3 UTC</source>
        <translation>%1 stations, %2 sharing the Moon now; worked out at %3 UTC</translation>
    </message>
    <message>
        <source>%1 (%2) es ahora la estación DX</source>
        <translation>%1 (%2) is now the DX station</translation>
    </message>
    <message>
        <source>%1 no se pudo leer. ¿Reemplazarlo por la lista de esta ventana?</source>
        <translation>%1 could not be read. Replace it with this window’s list?</translation>
    </message>
    <message>
        <source>No se pudo guardar la lista de estaciones en %1: %2</source>
        <translation>Could not save the station list in %1: %2</translation>
    </message>
    <message>
        <source>La lista ya tiene %1 estaciones</source>
        <translation>The list already has %1 stations</translation>
    </message>
    <message>
        <source>%1 ya está en la lista. ¿Reemplazarlo?</source>
        <translation>%1 is already in the list. Replace it?</translation>
    </message>
    <message>
        <source>¿Quitar %1 de la lista?</source>
        <translation>Remove %1 from the list?</translation>
    </message>
    <message>
        <source>Importar estaciones</source>
        <translation>Import stations</translation>
    </message>
    <message>
        <source>Listas de estaciones (*.csv *.txt *.TXT);;Todos los archivos (*)</source>
        <translation>Station lists (*.csv *.txt *.TXT);;All files (*)</translation>
    </message>
    <message>
        <source>el archivo tiene más de %1 MB</source>
        <translation>the file is larger than %1 MB</translation>
    </message>
    <message>
        <source>No se importó %1: %2</source>
        <translation>%1 was not imported: %2</translation>
    </message>
    <message>
        <source>%1: la lista ya tiene %2 estaciones</source>
        <translation>%1: the list already has %2 stations</translation>
    </message>
    <message>
        <source>%1 estaciones leídas: %2 nuevas, %3 actualizadas.</source>
        <translation>%1 stations read: %2 new, %3 updated.</translation>
    </message>
    <message>
        <source>%1 líneas sin EME no se tomaron.</source>
        <translation>%1 lines without EME were not taken.</translation>
    </message>
    <message>
        <source>... y %1 más</source>
        <translation>... and %1 more</translation>
    </message>
    <message>
        <source>Carpeta del archivo</source>
        <translation>Folder for the file</translation>
    </message>
    <message>
        <source>No se pudo escribir %1: %2</source>
        <translation>Could not write %1: %2</translation>
    </message>
    <message>
        <source>Archivo:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>Aún no hay ventanas que exportar</source>
        <translation>No windows to export yet</translation>
    </message>
    <message>
        <source>Mi Grid</source>
        <translation>My Grid</translation>
    </message>
    <message>
        <source>Mostrar:</source>
        <translation>Show:</translation>
    </message>
    <message>
        <source>Qué ventana de cada estación muestran las columnas desde «Inicio»: la próxima, o la mejor del periodo (por la calidad, como el planificador; luego la mayor elevación, la más larga)</source>
        <translation>Which window of each station the columns from “Start” show: the next one, or the best of the period (by grade, as the planner grades; then the highest elevation, then the longest)</translation>
    </message>
    <message>
        <source>la próxima ventana</source>
        <translation>the next window</translation>
    </message>
    <message>
        <source>%1 líneas no son estaciones y no se leyeron (líneas %2).</source>
        <translation>%1 lines are not stations and were not read (lines %2).</translation>
    </message>
    <message>
        <source>ventanas_%1_%2.csv</source>
        <extracomment>The saved common windows&apos; file name: %1 the locator, %2 the stamp.</extracomment>
        <translation>windows_%1_%2.csv</translation>
    </message>
    <message>
        <source>estaciones_%1.csv</source>
        <extracomment>The exported station list&apos;s file name: %1 the stamp.</extracomment>
        <translation>stations_%1.csv</translation>
    </message>
    <message>
        <source>la mejor del periodo</source>
        <translation>the best of the period</translation>
    </message>
    <message>
        <source>Oídas en los últimos</source>
        <translation>Heard in the last</translation>
    </message>
    <message>
        <source> min</source>
        <translation> min</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Solo las estaciones oídas en WSJT-X en los últimos minutos; «—»: oídas o no</source>
        <translation>Only the stations heard in WSJT-X in the last minutes; “—”: heard or not</translation>
    </message>
    <message>
        <source>Añadir las oídas...</source>
        <translation>Add heard...</translation>
    </message>
    <message>
        <source>Añade a la lista las estaciones oídas en WSJT-X con locator que no están en ella</source>
        <translation>Adds to the list the stations heard in WSJT-X with a locator that are not in it</translation>
    </message>
    <message>
        <source>oída en WSJT-X el %1 UTC</source>
        <translation>heard in WSJT-X on %1 UTC</translation>
    </message>
    <message>
        <source>No hay estaciones oídas con locator que no estén en la lista</source>
        <translation>No stations heard with a locator that are not in the list</translation>
    </message>
    <message numerus="yes">
        <source>¿Añadir a la lista %n estación(es) oída(s)?</source>
        <translation>
            <numerusform>Add %n heard station to the list?</numerusform>
            <numerusform>Add %n heard stations to the list?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n estación(es) oída(s) añadida(s) a la lista</source>
        <translation>
            <numerusform>%n heard station added to the list</numerusform>
            <numerusform>%n heard stations added to the list</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SunNoiseWindow</name>
    <message>
        <source>Detenido: el rotor queda parado hasta cerrar esta ventana o empezar otra medida.</source>
        <translation>Stopped: the rotator stays halted until this window is closed or another measurement starts.</translation>
    </message>
    <message>
        <source>Ruido solar</source>
        <translation>Sun noise</translation>
    </message>
    <message>
        <source>Datos de la estación...</source>
        <translation>Station figures...</translation>
    </message>
    <message>
        <source>Medir</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Barrido de apuntamiento</source>
        <translation>Pointing scan</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Aplicar desplazamientos al rotor</source>
        <translation>Apply the offsets to the rotator</translation>
    </message>
    <message>
        <source>Faltan datos de la estación: la antena (diámetro o ganancia) y al menos un flujo solar.</source>
        <translation>Station figures missing: the antenna (diameter or gain) and at least one solar flux value.</translation>
    </message>
    <message>
        <source>El servicio de posición no da las cifras del Sol.</source>
        <translation>The position service gives no Sun figures.</translation>
    </message>
    <message>
        <source>El servicio de posición no da las cifras del Sol: %1</source>
        <translation>The position service gives no Sun figures: %1</translation>
    </message>
    <message>
        <source>Esperando las cifras del Sol...</source>
        <translation>Waiting for the Sun figures...</translation>
    </message>
    <message>
        <source>Sol: Az %1° El %2°, tamaño %3° a %4 MHz
Flujo a la banda: %5 SFU
Antena: %6 dBi, haz %7°, Tsys %8 K
Ruido solar esperado: %9 dB (corrección de haz %10)
Ruido lunar esperado: %11 dB (Luna %12 K, relleno %13)</source>
        <translation>Sun: Az %1° El %2°, size %3° at %4 MHz
Flux at the band: %5 SFU
Antenna: %6 dBi, beam %7°, Tsys %8 K
Expected Sun noise: %9 dB (beamwidth correction %10)
Expected Moon noise: %11 dB (Moon %12 K, fill %13)</translation>
    </message>
    <message>
        <source>ya hay una medida en curso.</source>
        <translation>a measurement is already running.</translation>
    </message>
    <message>
        <source>el rotor no está conectado.</source>
        <translation>the rotator is not connected.</translation>
    </message>
    <message>
        <source>la radio no está conectada.</source>
        <translation>the radio is not connected.</translation>
    </message>
    <message>
        <source>aún no se conoce la posición del Sol (%1)</source>
        <translation>the Sun&apos;s position is not known yet (%1)</translation>
    </message>
    <message>
        <source>esperando al servicio</source>
        <translation>waiting for the service</translation>
    </message>
    <message>
        <source>el Sol está bajo el horizonte (elevación %1°).</source>
        <translation>the Sun is below the horizon (elevation %1°).</translation>
    </message>
    <message>
        <source>el cielo frío quedaría a menos de cinco anchos de haz del Sol; aumente su desplazamiento.</source>
        <translation>cold sky would lie less than five beamwidths from the Sun; increase its offset.</translation>
    </message>
    <message>
        <source>No se puede empezar: %1</source>
        <translation>Cannot start: %1</translation>
    </message>
    <message>
        <source>Terminado.</source>
        <translation>Finished.</translation>
    </message>
    <message>
        <source>Llevando el rotor al Sol...</source>
        <translation>Taking the rotator to the Sun...</translation>
    </message>
    <message>
        <source>Promediando el nivel en el Sol (%1 s)...</source>
        <translation>Averaging the level on the Sun (%1 s)...</translation>
    </message>
    <message>
        <source>Llevando el rotor al cielo frío (%1° en acimut)...</source>
        <translation>Taking the rotator to cold sky (%1° in azimuth)...</translation>
    </message>
    <message>
        <source>Promediando el nivel en el cielo frío (%1 s)...</source>
        <translation>Averaging the level on cold sky (%1 s)...</translation>
    </message>
    <message>
        <source>Barrido: midiendo el cielo frío...</source>
        <translation>Scan: measuring cold sky...</translation>
    </message>
    <message>
        <source>Barrido: punto %1 de %2</source>
        <translation>Scan: point %1 of %2</translation>
    </message>
    <message>
        <source>Medido: Sol %1 dB, cielo frío %2 dB: Y = %3 dB</source>
        <translation>Measured: Sun %1 dB, cold sky %2 dB: Y = %3 dB</translation>
    </message>
    <message>
        <source>Esperado %1 dB; diferencia %2 dB</source>
        <translation>Expected %1 dB; difference %2 dB</translation>
    </message>
    <message>
        <source>No se pudo anotar la medida en %1: %2</source>
        <translation>Could not log the measurement in %1: %2</translation>
    </message>
    <message>
        <source>el rotor no llegó a la posición en %1 s; rotor detenido.</source>
        <translation>the rotator did not reach the position within %1 s; rotator stopped.</translation>
    </message>
    <message>
        <source>la posición queda fuera de los límites del rotor.</source>
        <translation>the position lies outside the rotator&apos;s limits.</translation>
    </message>
    <message>
        <source>la posición queda bajo el horizonte o la máscara del rotor.</source>
        <translation>the position lies below the horizon or the rotator&apos;s mask.</translation>
    </message>
    <message>
        <source>se perdió la conexión con el rotor.</source>
        <translation>the connection to the rotator was lost.</translation>
    </message>
    <message>
        <source>se perdió la conexión con la radio.</source>
        <translation>the connection to the radio was lost.</translation>
    </message>
    <message>
        <source>la radio no da el nivel de señal (l STRENGTH, RPRT %1).</source>
        <translation>the radio gives no signal level (l STRENGTH, RPRT %1).</translation>
    </message>
    <message>
        <source>Medida interrumpida: %1</source>
        <translation>Measurement interrupted: %1</translation>
    </message>
    <message>
        <source>El barrido no muestra un máximo claro; no hay desplazamientos que aplicar.</source>
        <translation>The scan shows no clear peak; there are no offsets to apply.</translation>
    </message>
    <message>
        <source>Máximo del haz: %1° cruzado, %2° en elevación (%3 puntos).
Desplazamientos: acimut %4°, elevación %5° (se suman a lo ordenado).</source>
        <translation>Beam peak: %1° cross-elevation, %2° in elevation (%3 points).
Offsets: azimuth %4°, elevation %5° (added to what is commanded).</translation>
    </message>
    <message>
        <source>Los desplazamientos resultantes (%1°, %2°) superan ±%3°; no se aplican.</source>
        <translation>The resulting offsets (%1°, %2°) exceed ±%3°; not applied.</translation>
    </message>
    <message>
        <source>Desplazamientos del rotor ahora: acimut %1°, elevación %2°.</source>
        <translation>Rotator offsets now: azimuth %1°, elevation %2°.</translation>
    </message>
    <message>
        <source>Objetivo:</source>
        <translation>Target:</translation>
    </message>
    <message>
        <source>AR (°):</source>
        <translation>RA (°):</translation>
    </message>
    <message>
        <source>Dec (°):</source>
        <translation>Dec (°):</translation>
    </message>
    <message>
        <source>Flujo (Jy):</source>
        <translation>Flux (Jy):</translation>
    </message>
    <message>
        <source>el Sol</source>
        <translation>the Sun</translation>
    </message>
    <message>
        <source>AR %1° Dec %2°</source>
        <translation>RA %1° Dec %2°</translation>
    </message>
    <message>
        <source>El flujo %1 Jy queda fuera de %2 a %3 Jy.</source>
        <translation>The flux %1 Jy lies outside %2 to %3 Jy.</translation>
    </message>
    <message>
        <source>La ascensión recta %1° queda fuera de 0 a 360°.</source>
        <translation>The right ascension %1° lies outside 0 to 360°.</translation>
    </message>
    <message>
        <source>La declinación %1° queda fuera de -90 a +90°.</source>
        <translation>The declination %1° lies outside -90 to +90°.</translation>
    </message>
    <message>
        <source>Falta el flujo de la posición a %1 MHz: escríbalo en Jy.</source>
        <translation>The position&apos;s flux at %1 MHz is missing: type it in Jy.</translation>
    </message>
    <message>
        <source>Elija una fuente.</source>
        <translation>Choose a source.</translation>
    </message>
    <message>
        <source>El catálogo no da el flujo de %1 a %2 MHz: escríbalo en Jy.</source>
        <translation>The catalogue gives no flux for %1 at %2 MHz: type it in Jy.</translation>
    </message>
    <message>
        <source>Sol</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Posición J2000 (AR/Dec)</source>
        <translation>J2000 position (RA/Dec)</translation>
    </message>
    <message>
        <source>catálogo: %1</source>
        <translation>catalogue: %1</translation>
    </message>
    <message>
        <source>%1 no es un número: «%2».</source>
        <translation>%1 is not a number: “%2”.</translation>
    </message>
    <message>
        <source>La ascensión recta</source>
        <translation>The right ascension</translation>
    </message>
    <message>
        <source>La declinación</source>
        <translation>The declination</translation>
    </message>
    <message>
        <source>Falta la ascensión recta (grados J2000).</source>
        <translation>The right ascension is missing (J2000 degrees).</translation>
    </message>
    <message>
        <source>Falta la declinación (grados J2000).</source>
        <translation>The declination is missing (J2000 degrees).</translation>
    </message>
    <message>
        <source>El flujo</source>
        <translation>The flux</translation>
    </message>
    <message>
        <source>El servicio de posición no da las cifras de %1.</source>
        <translation>The position service gives no figures for %1.</translation>
    </message>
    <message>
        <source>El servicio de posición no da las cifras de %1: %2</source>
        <translation>The position service gives no figures for %1: %2</translation>
    </message>
    <message>
        <source>Esperando las cifras de %1...</source>
        <translation>Waiting for the figures of %1...</translation>
    </message>
    <message>
        <source>%1: Az %2° El %3°, %4 a %5 MHz
Flujo a la banda: %6 Jy
Antena: %7 dBi, haz %8°, Tsys %9 K
Ruido esperado de la fuente: %10 dB (corrección de haz %11)
G/T esperada: %12 dB/K
Sol: Az %13° El %14°</source>
        <translation>%1: Az %2° El %3°, %4 at %5 MHz
Flux at the band: %6 Jy
Antenna: %7 dBi, beam %8°, Tsys %9 K
Expected source noise: %10 dB (beam correction %11)
Expected G/T: %12 dB/K
Sun: Az %13° El %14°</translation>
    </message>
    <message>
        <source>tamaño %1°</source>
        <translation>size %1°</translation>
    </message>
    <message>
        <source>puntual</source>
        <translation>point source</translation>
    </message>
    <message>
        <source>aún no se conocen la posición y el flujo de %1 (%2)</source>
        <translation>the position and flux of %1 are not known yet (%2)</translation>
    </message>
    <message>
        <source>%1 está bajo el horizonte (elevación %2°).</source>
        <translation>%1 is below the horizon (elevation %2°).</translation>
    </message>
    <message>
        <source>el cielo frío quedaría a menos de cinco anchos de haz de %1; aumente su desplazamiento.</source>
        <translation>cold sky would lie less than five beamwidths from %1; increase its offset.</translation>
    </message>
    <message>
        <source>Llevando el rotor a %1...</source>
        <translation>Moving the rotator to %1...</translation>
    </message>
    <message>
        <source>Promediando el nivel en %1 (%2 s)...</source>
        <translation>Averaging the level on %1 (%2 s)...</translation>
    </message>
    <message>
        <source>Medido: %1 %2 dB, cielo frío %3 dB: Y = %4 dB</source>
        <translation>Measured: %1 %2 dB, cold sky %3 dB: Y = %4 dB</translation>
    </message>
    <message>
        <source>G/T medida: %1 dB/K (esperada %2 dB/K; diferencia %3 dB)</source>
        <translation>Measured G/T: %1 dB/K (expected %2 dB/K; difference %3 dB)</translation>
    </message>
    <message>
        <source>G/T: la fuente no supera al cielo frío (esperada %1 dB/K).</source>
        <translation>G/T: the source does not rise above cold sky (expected %1 dB/K).</translation>
    </message>
    <message>
        <source>Calibración...</source>
        <translation>Calibration...</translation>
    </message>
    <message>
        <source>Barridos del Sol durante horas y la tabla de corrección que dan</source>
        <translation>Sun scans over hours and the correction table they give</translation>
    </message>
</context>
<context>
    <name>SunScanMap</name>
    <message>
        <source>Sin barrido</source>
        <translation>No scan</translation>
    </message>
    <message>
        <source>Desplazamiento cruzado (°)</source>
        <translation>Cross-elevation offset (°)</translation>
    </message>
    <message>
        <source>Elevación (°)</source>
        <translation>Elevation (°)</translation>
    </message>
    <message>
        <source>%1 … %2 dB</source>
        <translation>%1 … %2 dB</translation>
    </message>
</context>
<context>
    <name>SunStationDialog</name>
    <message>
        <source>Datos de la estación para el ruido solar</source>
        <translation>Station figures for the Sun noise</translation>
    </message>
    <message>
        <source>Diámetro de la antena (m), 0: por ganancia</source>
        <translation>Dish diameter (m), 0: by gain</translation>
    </message>
    <message>
        <source>Eficiencia de apertura</source>
        <translation>Aperture efficiency</translation>
    </message>
    <message>
        <source>Ganancia (dBi) sin diámetro</source>
        <translation>Gain (dBi) without a diameter</translation>
    </message>
    <message>
        <source>Ancho de haz (°)</source>
        <translation>Beamwidth (°)</translation>
    </message>
    <message>
        <source>automático</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>Tsys (K)</source>
        <translation>Tsys (K)</translation>
    </message>
    <message>
        <source>por la figura de ruido</source>
        <translation>from the noise figure</translation>
    </message>
    <message>
        <source>Figura de ruido del preamplificador (dB)</source>
        <translation>Preamplifier noise figure (dB)</translation>
    </message>
    <message>
        <source>Pérdidas antes del preamplificador (dB)</source>
        <translation>Losses before the preamplifier (dB)</translation>
    </message>
    <message>
        <source>Promedio en cada punto (s)</source>
        <translation>Average at each point (s)</translation>
    </message>
    <message>
        <source>Cielo frío: desplazamiento en acimut (°)</source>
        <translation>Cold sky: azimuth offset (°)</translation>
    </message>
    <message>
        <source>diez anchos de haz</source>
        <translation>ten beamwidths</translation>
    </message>
    <message>
        <source>Flujo solar del día (MHz, SFU); se puede pegar una lista «MHz SFU» por línea:</source>
        <translation>Today&apos;s solar flux (MHz, SFU); a list of “MHz SFU” lines can be pasted:</translation>
    </message>
    <message>
        <source>Pegar lista</source>
        <translation>Paste list</translation>
    </message>
    <message>
        <source>Vaciar flujos</source>
        <translation>Clear flux values</translation>
    </message>
    <message>
        <source>La línea %1 de la lista no es un par «MHz SFU» válido (%2 a %3 MHz, flujo de %4 a %5 SFU, cada frecuencia una vez, hasta %6 valores).</source>
        <translation>Line %1 of the list is not a valid “MHz SFU” pair (%2 to %3 MHz, flux %4 to %5 SFU, each frequency once, up to %6 values).</translation>
    </message>
    <message>
        <source>El diámetro de la antena debe ser 0 (antena por su ganancia) o de %1 a %2 m.</source>
        <translation>The dish diameter must be 0 (antenna by its gain) or %1 to %2 m.</translation>
    </message>
    <message>
        <source>La eficiencia de apertura debe estar entre %1 y %2.</source>
        <translation>The aperture efficiency must be between %1 and %2.</translation>
    </message>
    <message>
        <source>La ganancia debe estar entre 0 y %1 dBi.</source>
        <translation>The gain must be between 0 and %1 dBi.</translation>
    </message>
    <message>
        <source>El ancho de haz debe ser automático o de %1 a %2°.</source>
        <translation>The beamwidth must be automatic or %1 to %2°.</translation>
    </message>
    <message>
        <source>Con %1 dBi el haz calculado de la ganancia pasaría de %2°: indique el ancho de haz o una ganancia mayor.</source>
        <translation>With %1 dBi the beam worked out from the gain would be wider than %2°: give the beamwidth or a higher gain.</translation>
    </message>
    <message>
        <source>La Tsys debe ser 0 (por la figura de ruido) o de %1 a %2 K.</source>
        <translation>Tsys must be 0 (from the noise figure) or %1 to %2 K.</translation>
    </message>
    <message>
        <source>La figura de ruido debe estar entre 0 y %1 dB.</source>
        <translation>The noise figure must be between 0 and %1 dB.</translation>
    </message>
    <message>
        <source>Las pérdidas deben estar entre 0 y %1 dB.</source>
        <translation>The losses must be between 0 and %1 dB.</translation>
    </message>
    <message>
        <source>La fila %1 del flujo no es válida (%2 a %3 MHz, flujo de %4 a %5 SFU, cada frecuencia una vez, hasta %6 valores).</source>
        <translation>Flux row %1 is not valid (%2 to %3 MHz, flux %4 to %5 SFU, each frequency once, up to %6 values).</translation>
    </message>
</context>
<context>
    <name>TargetFrame</name>
    <message>
        <source>Objetivo %1: trackd lo rechaza (%2)</source>
        <translation>Target %1: trackd refuses it (%2)</translation>
    </message>
    <message>
        <source>Objetivo %1: trackd no contesta</source>
        <translation>Target %1: trackd does not answer</translation>
    </message>
    <message>
        <source>Luna</source>
        <translation>Moon</translation>
    </message>
    <message>
        <source>Sol</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>RA/Dec…</source>
        <translation>RA/Dec…</translation>
    </message>
    <message>
        <source>Posición manual…</source>
        <translation>Manual position…</translation>
    </message>
    <message>
        <source>Objetivo del rotor (el panel EME y la radio siguen en la Luna)</source>
        <translation>Rotator target (the EME panel and the radio stay on the Moon)</translation>
    </message>
    <message>
        <source>Objetivo</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>%1 no está en el catálogo de trackd</source>
        <translation>%1 is not in trackd&apos;s catalogue</translation>
    </message>
    <message>
        <source>Objetivo rechazado: %1</source>
        <translation>Target refused: %1</translation>
    </message>
    <message>
        <source>el %1° está bajo la máscara del horizonte en az %2° (%3°)</source>
        <translation>el %1° is below the horizon mask at az %2° (%3°)</translation>
    </message>
    <message>
        <source>el %1° está bajo el límite inferior (%2°)</source>
        <translation>el %1° is below the lower limit (%2°)</translation>
    </message>
    <message>
        <source>el %1° está sobre el límite superior (%2°)</source>
        <translation>el %1° is above the upper limit (%2°)</translation>
    </message>
    <message>
        <source>az %1° el %2° está fuera de los límites del rotor (az %3…%4°, el %5…%6°)</source>
        <translation>az %1° el %2° is outside the rotator&apos;s limits (az %3…%4°, el %5…%6°)</translation>
    </message>
    <message>
        <source>posición manual</source>
        <translation>manual position</translation>
    </message>
    <message>
        <source>Objetivo del rotor</source>
        <translation>Rotator target</translation>
    </message>
    <message>
        <source>RA/Dec J2000 (grados)</source>
        <translation>RA/Dec J2000 (degrees)</translation>
    </message>
    <message>
        <source>Seguir</source>
        <translation>Track</translation>
    </message>
    <message>
        <source>Posición manual (grados)</source>
        <translation>Manual position (degrees)</translation>
    </message>
    <message>
        <source>Ir</source>
        <translation>Go</translation>
    </message>
    <message>
        <source>Enviar la posición al rotor</source>
        <translation>Send the position to the rotator</translation>
    </message>
    <message>
        <source>RA %1 Dec %2</source>
        <translation>RA %1 Dec %2</translation>
    </message>
</context>
<context>
    <name>TrackingWindow</name>
    <message>
        <source>Mi Grid</source>
        <translation>My Grid</translation>
    </message>
    <message>
        <source>Moon Grid</source>
        <translation>Moon Grid</translation>
    </message>
    <message>
        <source>UTC:</source>
        <translation>UTC:</translation>
    </message>
    <message>
        <source>Latitud</source>
        <translation>Latitude</translation>
    </message>
    <message>
        <source>Longitud</source>
        <translation>Longitude</translation>
    </message>
    <message>
        <source>Azimut</source>
        <translation>Azimuth</translation>
    </message>
    <message>
        <source>Elevación</source>
        <translation>Elevation</translation>
    </message>
    <message>
        <source>Distancia</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Path Loss</source>
        <translation>Path Loss</translation>
    </message>
    <message>
        <source>Rotores</source>
        <translation>Rotators</translation>
    </message>
    <message>
        <source>Conectar</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>F8: Hamlib rotctld</source>
        <translation>F8: Hamlib rotctld</translation>
    </message>
    <message>
        <source>Park</source>
        <translation>Park</translation>
    </message>
    <message>
        <source>Aparcar el rotor / seguir la Luna</source>
        <translation>Park the rotator / track the Moon</translation>
    </message>
    <message>
        <source>Rotor…</source>
        <translation>Rotator…</translation>
    </message>
    <message>
        <source>Posición real del rotor y diferencia con la ordenada</source>
        <translation>Actual rotator position and its difference from the commanded one</translation>
    </message>
    <message>
        <source>Archivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Buscar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Ventanas</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Planificador</source>
        <translation>Planner</translation>
    </message>
    <message>
        <source>Rotor...</source>
        <translation>Rotator...</translation>
    </message>
    <message>
        <source>Carpeta de archivos...</source>
        <translation>Files folder...</translation>
    </message>
    <message>
        <source>Ayuda</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Salir</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Automático</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>El idioma del escritorio si el programa lo tiene; si no, español</source>
        <translation>The desktop&apos;s language if the program has it; otherwise Spanish</translation>
    </message>
    <message>
        <source>sin trayectoria de trackd</source>
        <translation>no track from trackd</translation>
    </message>
    <message>
        <source>cargando servers ...</source>
        <translation>loading servers ...</translation>
    </message>
    <message>
        <source>no Visible!</source>
        <translation>not visible!</translation>
    </message>
    <message>
        <source>No se pudo crear Config.txt (%1); valores por defecto</source>
        <translation>Could not create Config.txt (%1); default values</translation>
    </message>
    <message>
        <source>No se pudo leer Config.txt (%1)</source>
        <translation>Could not read Config.txt (%1)</translation>
    </message>
    <message>
        <source>Sale de Orvane %1?</source>
        <translation>Exit Orvane %1?</translation>
    </message>
    <message>
        <source>No se pudo guardar la configuración.</source>
        <translation>Could not save the settings.</translation>
    </message>
    <message>
        <source>Carpeta de los archivos guardados</source>
        <translation>Folder of the saved files</translation>
    </message>
    <message>
        <source>No se puede escribir en la carpeta:</source>
        <translation>Cannot write in the folder:</translation>
    </message>
    <message>
        <source>Archivos guardados en: %1</source>
        <translation>Files saved in: %1</translation>
    </message>
    <message>
        <source>Seguir la Luna con Buscar o Ventanas abiertas</source>
        <translation>Track the Moon while Search or Windows is open</translation>
    </message>
    <message>
        <source>Rotor y radio siguen a la Luna mientras la lista de pasos o la ventana de visibilidad están abiertas; la hora y las cifras de esta ventana quedan en el instante en que se abrieron</source>
        <translation>Rotator and radio keep following the Moon while the pass list or the visibility window is open; the time and figures in this window stay at the moment they were opened</translation>
    </message>
    <message>
        <source>Config.txt: la banda «%1» no está en la lista; queda %2 MHz</source>
        <translation>Config.txt: band “%1” is not in the list; staying on %2 MHz</translation>
    </message>
    <message>
        <source>Otra copia de Orvane pidió esta ventana</source>
        <translation>Another copy of Orvane asked for this window</translation>
    </message>
    <message>
        <source>Estaciones</source>
        <translation>Stations</translation>
    </message>
    <message>
        <source>WSJT-X...</source>
        <translation>WSJT-X...</translation>
    </message>
    <message>
        <source>Ruido solar...</source>
        <translation>Sun noise...</translation>
    </message>
    <message>
        <source>DX: %1 %2</source>
        <translation>DX: %1 %2</translation>
    </message>
    <message>
        <source>Altura (m)</source>
        <translation>Height (m)</translation>
    </message>
    <message>
        <source>Altura de la estación en metros sobre el elipsoide (WGS84); se guarda en Config.txt</source>
        <translation>The station’s height in metres above the ellipsoid (WGS84); kept in Config.txt</translation>
    </message>
    <message>
        <source>Punto sublunar</source>
        <translation>Sub-lunar point</translation>
    </message>
    <message>
        <source>Latitud y longitud del punto de la Tierra que tiene la Luna en el cenit, no las de la estación</source>
        <translation>Latitude and longitude of the point on the Earth with the Moon at its zenith, not the station’s</translation>
    </message>
    <message>
        <source>Altura: %1; se sigue usando %2 m</source>
        <translation>Height: %1; still using %2 m</translation>
    </message>
    <message>
        <source>Locator y altura de la estación sin fijar: escriba su locator en «Mi Grid» y su altura en «Altura (m)»</source>
        <translation>Station locator and height not set yet: type your locator in “My Grid” and your height in “Height (m)”</translation>
    </message>
    <message>
        <source>Locator de la estación sin fijar: escriba su locator en «Mi Grid» (o use «Posición…»)</source>
        <translation>Station locator not set yet: type your locator in “My Grid” (or use “Position…”)</translation>
    </message>
    <message>
        <source>Altura de la estación sin fijar: escriba su altura en «Altura (m)»</source>
        <translation>Station height not set yet: type your height in “Height (m)”</translation>
    </message>
    <message>
        <source>No había Config.txt: hasta que los fije se usan el locator %1 y %2 m. «Posición…» da la latitud y la longitud exactas. Se guardan en Config.txt al salir.</source>
        <translation>There was no Config.txt: until you set them the locator %1 and %2 m are used. “Position…” takes the exact latitude and longitude. They are saved in Config.txt on exit.</translation>
    </message>
    <message>
        <source>Acerca de Orvane...</source>
        <translation>About Orvane...</translation>
    </message>
    <message>
        <source>Registro EME</source>
        <translation>EME log</translation>
    </message>
    <message>
        <source>Concentrador de apuntado...</source>
        <translation>Pointing hub...</translation>
    </message>
</context>
<context>
    <name>VisibilityChartWindow</name>
    <message>
        <source>Ventanas: elevación de la Luna</source>
        <translation>Windows: Moon elevation</translation>
    </message>
    <message>
        <source>Sin búsqueda: pulse Buscar en la ventana Ventanas.</source>
        <translation>No search: press Search in the Windows window.</translation>
    </message>
    <message>
        <source>Elevación de la Luna</source>
        <translation>Moon elevation</translation>
    </message>
    <message>
        <source>Elevación de la Luna en %1 y %2, próximos 2 días (UTC)</source>
        <translation>Moon elevation at %1 and %2, next 2 days (UTC)</translation>
    </message>
    <message>
        <source>Ventana común</source>
        <translation>Common window</translation>
    </message>
    <message>
        <source>(Mi QTH)</source>
        <translation>(My QTH)</translation>
    </message>
    <message>
        <source>Buscando...</source>
        <translation>Searching...</translation>
    </message>
    <message numerus="yes">
        <source>%1 de %2 pasos; %n ventana(s) común(es). Pase el ratón sobre el gráfico.</source>
        <translation>
            <numerusform>%1 of %2 steps; %n common window. Hover over the chart.</numerusform>
            <numerusform>%1 of %2 steps; %n common windows. Hover over the chart.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VisibilitySearch</name>
    <message>
        <source>Búsqueda interrumpida: sin respuesta del servicio de posición.</source>
        <translation>Search stopped: no reply from the position service.</translation>
    </message>
</context>
<context>
    <name>VisibilityTexts</name>
    <message>
        <source>ventana común</source>
        <translation>common window</translation>
    </message>
</context>
<context>
    <name>VisibilityWindow</name>
    <message>
        <source>Ventanas</source>
        <translation>Windows</translation>
    </message>
    <message>
        <source>Buscando ...</source>
        <translation>Searching ...</translation>
    </message>
    <message>
        <source>Archivo</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Próximos 2 días cada 5 min.</source>
        <translation>Next 2 days every 5 min.</translation>
    </message>
    <message>
        <source>    Mi QTH              DX               Geo</source>
        <translation>    My QTH              DX               Geo</translation>
    </message>
    <message>
        <source>Buscar</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Gráfico</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Elevación de la Luna en las dos estaciones, con las ventanas comunes</source>
        <translation>Moon elevation at both stations, with the common windows</translation>
    </message>
    <message>
        <source>Japón</source>
        <translation>Japan</translation>
    </message>
    <message>
        <source>Sudáfrica</source>
        <translation>South Africa</translation>
    </message>
    <message>
        <source>Europa</source>
        <translation>Europe</translation>
    </message>
    <message>
        <source>Moscú</source>
        <translation>Moscow</translation>
    </message>
    <message>
        <source>Oceanía</source>
        <translation>Oceania</translation>
    </message>
    <message>
        <source>Buscando ... %1 hs</source>
        <translation>Searching ... %1 h</translation>
    </message>
    <message>
        <source>No hay conexión con el servicio de posición (trackd) en</source>
        <translation>No connection with the position service (trackd) at</translation>
    </message>
    <message>
        <source>Búsqueda detenida.</source>
        <translation>Search stopped.</translation>
    </message>
</context>
<context>
    <name>WholeFile</name>
    <message>
        <source>escritura incompleta</source>
        <translation>incomplete write</translation>
    </message>
</context>
<context>
    <name>WindowTexts</name>
    <message>
        <source>No se pudo escribir el archivo:</source>
        <translation>Could not write the file:</translation>
    </message>
    <message>
        <source>Archivo:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>escrtito!</source>
        <translation>written!</translation>
    </message>
    <message>
        <source>Lista vacía!</source>
        <translation>Empty list!</translation>
    </message>
    <message>
        <source>el gráfico no se pudo convertir en PNG.</source>
        <translation>the chart could not be converted to PNG.</translation>
    </message>
    <message>
        <source>El gráfico sigue en la ventana.</source>
        <translation>The chart stays in the window.</translation>
    </message>
</context>
<context>
    <name>WsjtxFrame</name>
    <message>
        <source>WSJT-X: no se pudo leer %1 (%2)</source>
        <translation>WSJT-X: could not read %1 (%2)</translation>
    </message>
    <message>
        <source>WSJT-X: no se puede escuchar (%1)</source>
        <translation>WSJT-X: cannot listen (%1)</translation>
    </message>
    <message>
        <source>WSJT-X: %1</source>
        <translation>WSJT-X: %1</translation>
    </message>
    <message>
        <source>El locator de %1</source>
        <translation>The locator of %1</translation>
    </message>
    <message>
        <source>WSJT-X: no se pudo guardar %1 (%2)</source>
        <translation>WSJT-X: could not save %1 (%2)</translation>
    </message>
    <message>
        <source>WSJT-X: no se pudo leer la lista de estaciones (%1)</source>
        <translation>WSJT-X: could not read the station list (%1)</translation>
    </message>
    <message>
        <source>WSJT-X: el dial (%1 Hz) no sirve de sked (de 1 MHz a 300 GHz)</source>
        <translation>WSJT-X: the dial (%1 Hz) cannot be the sked (1 MHz to 300 GHz)</translation>
    </message>
    <message>
        <source>WSJT-X: apagado</source>
        <translation>WSJT-X: off</translation>
    </message>
    <message>
        <source>WSJT-X: no se puede escuchar</source>
        <translation>WSJT-X: cannot listen</translation>
    </message>
    <message>
        <source>WSJT-X: escuchando %1:%2</source>
        <translation>WSJT-X: listening on %1:%2</translation>
    </message>
    <message>
        <source>WSJT-X: siguiendo %1 %2</source>
        <translation>WSJT-X: following %1 %2</translation>
    </message>
    <message>
        <source>WSJT-X: sin mensajes desde hace %1 s</source>
        <translation>WSJT-X: no messages for %1 s</translation>
    </message>
    <message>
        <source>DX «%1»: no es un indicativo; el DX no cambia</source>
        <translation>DX “%1”: not a call sign; the DX station stays</translation>
    </message>
    <message>
        <source>DX %1 sin locator conocido</source>
        <translation>DX %1, no known locator</translation>
    </message>
    <message>
        <source>DX %1 %2</source>
        <translation>DX %1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n datagrama(s) malformado(s) descartado(s)</source>
        <translation>
            <numerusform>%n malformed datagram dropped</numerusform>
            <numerusform>%n malformed datagrams dropped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n datagrama(s) de fuera de la red local descartado(s)</source>
        <translation>
            <numerusform>%n datagram from outside the local network dropped</numerusform>
            <numerusform>%n datagrams from outside the local network dropped</numerusform>
        </translation>
    </message>
    <message>
        <source>WSJT-X: el dial (%1 MHz) elige la banda de %2 MHz</source>
        <translation>WSJT-X: the dial (%1 MHz) chooses the %2 MHz band</translation>
    </message>
    <message>
        <source>WSJT-X: el dial (%1 MHz) no está en la banda elegida (%2 MHz); el sked y la radio no cambian</source>
        <translation>WSJT-X: the dial (%1 MHz) is not in the band chosen (%2 MHz); the sked and the radio stay</translation>
    </message>
    <message>
        <source>WSJT-X: el dial (%1 MHz) está en la banda de %2 MHz, no en la elegida (%3 MHz); el sked y la radio no cambian</source>
        <translation>WSJT-X: the dial (%1 MHz) is in the %2 MHz band, not in the one chosen (%3 MHz); the sked and the radio stay</translation>
    </message>
    <message>
        <source>DX: %1</source>
        <translation>DX: %1</translation>
    </message>
    <message>
        <source>WSJT-X: ninguna estación de la lista tiene el locator %1; el DX no se envía</source>
        <translation>WSJT-X: no station of the list has the locator %1; the DX is not sent</translation>
    </message>
    <message>
        <source>WSJT-X: varias estaciones de la lista tienen el locator %1 (%2); el DX no se envía</source>
        <translation>WSJT-X: several stations of the list have the locator %1 (%2); the DX is not sent</translation>
    </message>
</context>
<context>
    <name>WsjtxSettingsDialog</name>
    <message>
        <source>WSJT-X</source>
        <translation>WSJT-X</translation>
    </message>
    <message>
        <source>Seguir a WSJT-X (mensajes UDP)</source>
        <translation>Follow WSJT-X (UDP messages)</translation>
    </message>
    <message>
        <source>Dónde escuchar</source>
        <translation>Where to listen</translation>
    </message>
    <message>
        <source>Puerto de este equipo</source>
        <translation>Port on this computer</translation>
    </message>
    <message>
        <source>Grupo multicast</source>
        <translation>Multicast group</translation>
    </message>
    <message>
        <source>Dirección</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Puerto UDP</source>
        <translation>UDP port</translation>
    </message>
    <message>
        <source>Interfaz</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Qué seguir</source>
        <translation>What to follow</translation>
    </message>
    <message>
        <source>Emisor (Id)</source>
        <translation>Sender (Id)</translation>
    </message>
    <message>
        <source>El dial de WSJT-X fija la frecuencia del sked</source>
        <translation>WSJT-X’s dial sets the sked frequency</translation>
    </message>
    <message>
        <source>(la del sistema)</source>
        <translation>(the system’s)</translation>
    </message>
    <message>
        <source>el más reciente</source>
        <translation>the most recent</translation>
    </message>
    <message>
        <source>Grupo</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>El dial también elige la banda (un dial en otra banda de la lista la cambia)</source>
        <translation>The dial also chooses the band (a dial in another band of the list switches to it)</translation>
    </message>
    <message>
        <source>Sin esta opción, un dial fuera de la banda elegida no cambia nada: se dice en la línea roja de la radio y en el registro</source>
        <translation>Without this option a dial outside the band chosen changes nothing: the radio&apos;s red line and the log say so</translation>
    </message>
    <message>
        <source>Enviar el DX a WSJT-X y resaltar las estaciones con la Luna común</source>
        <translation>Send the DX to WSJT-X and highlight the stations with the Moon in common</translation>
    </message>
    <message>
        <source>«Usar como DX» y un locator de la lista escrito en DX Grid ponen su indicativo y locator en WSJT-X; las estaciones con la Luna común ahora se resaltan en su actividad de banda. WSJT-X debe aceptar peticiones UDP</source>
        <translation>“Use as DX” and a locator of the list typed in DX Grid put its call and locator in WSJT-X; the stations with the Moon in common now are highlighted in its band activity. WSJT-X must accept UDP requests</translation>
    </message>
    <message>
        <source>Color del resaltado</source>
        <translation>Highlight colour</translation>
    </message>
</context>
<context>
    <name>WsjtxSettingsTexts</name>
    <message>
        <source>«%1» no es una dirección IP</source>
        <translation>“%1” is not an IP address</translation>
    </message>
    <message>
        <source>«%1» no es un grupo multicast (224.0.0.0 a 239.255.255.255)</source>
        <translation>“%1” is not a multicast group (224.0.0.0 to 239.255.255.255)</translation>
    </message>
    <message>
        <source>la interfaz «%1» no existe en este equipo</source>
        <translation>there is no interface “%1” on this computer</translation>
    </message>
    <message>
        <source>«%1» no es una dirección de este equipo</source>
        <translation>“%1” is not an address of this computer</translation>
    </message>
    <message>
        <source>el puerto debe ir de 1 a 65535</source>
        <translation>the port must be 1 to 65535</translation>
    </message>
    <message>
        <source>«%1» no es un Id de emisor</source>
        <translation>“%1” is not a sender Id</translation>
    </message>
    <message>
        <source>Config.txt: WSJT-X: %1; no se escucha</source>
        <translation>Config.txt: WSJT-X: %1; not listening</translation>
    </message>
</context>
<context>
    <name>WsjtxStations</name>
    <message>
        <source>no se oye a WSJT-X (o no al Id elegido)</source>
        <translation>WSJT-X is not heard (or not the Id chosen)</translation>
    </message>
    <message>
        <source>no es un indicativo</source>
        <translation>not a call sign</translation>
    </message>
    <message>
        <source>el envío falló</source>
        <translation>the send failed</translation>
    </message>
    <message>
        <source>WSJT-X: no se envió %1: %2</source>
        <translation>WSJT-X: %1 not sent: %2</translation>
    </message>
    <message>
        <source>el DX %1 %2</source>
        <translation>the DX %1 %2</translation>
    </message>
    <message>
        <source>WSJT-X: DX enviado: %1 %2</source>
        <translation>WSJT-X: DX sent: %1 %2</translation>
    </message>
    <message>
        <source>el resaltado de %1</source>
        <translation>the highlight of %1</translation>
    </message>
    <message>
        <source>el fin del resaltado de %1</source>
        <translation>the end of the highlight of %1</translation>
    </message>
    <message>
        <source>WSJT-X: oída %1</source>
        <translation>WSJT-X: heard %1</translation>
    </message>
    <message>
        <source> a las %1 UTC, %2 dB, DT %3 s, DF %4 Hz</source>
        <translation> at %1 UTC, %2 dB, DT %3 s, DF %4 Hz</translation>
    </message>
    <message>
        <source> (no está en la lista)</source>
        <translation> (not in the list)</translation>
    </message>
    <message>
        <source>el locator no es válido</source>
        <translation>the locator is not valid</translation>
    </message>
</context>
</TS>
