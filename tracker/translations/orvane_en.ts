<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="es">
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
        <translation>Azimuth and elevation of the Moon as seen from the DX Grid</translation>
    </message>
    <message>
        <source>EME: respuesta ilegible de trackd</source>
        <translation>EME: unreadable reply from trackd</translation>
    </message>
    <message>
        <source>EME: sin respuesta de trackd</source>
        <translation>EME: no reply from trackd</translation>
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
        <translation>This window&apos;s path loss: twice the free-space loss to the Moon&apos;s distance in the chosen band, without the Moon&apos;s reflection (not the radar-equation EME path loss, about 252 dB at 144 MHz)</translation>
    </message>
    <message>
        <source>Banda en MHz: la de la pérdida de trayecto, del panel EME y de la radio; se guarda en Config.txt</source>
        <translation>Band in MHz: that of the path loss, the EME panel and the radio; kept in Config.txt</translation>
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
</context>
<context>
    <name>RadioFrame</name>
    <message>
        <source>La frecuencia del sked (%1 MHz) no está en la banda elegida (%2 MHz)</source>
        <translation>The sked frequency (%1 MHz) is not in the chosen band (%2 MHz)</translation>
    </message>
    <message>
        <source>La frecuencia</source>
        <translation>The sked frequency</translation>
    </message>
    <message>
        <source>Radio:</source>
        <translation>Radio:</translation>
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
        <source>Radio: conectada, PTT (corrección congelada)</source>
        <translation>Radio: connected, PTT (correction frozen)</translation>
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
        <source>Radio: reconectando…</source>
        <translation>Radio: reconnecting…</translation>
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
        <translation>Follow the Moon while Search or Windows are open</translation>
    </message>
    <message>
        <source>Rotor y radio siguen a la Luna mientras la lista de pasos o la ventana de visibilidad están abiertas; la hora y las cifras de esta ventana quedan en el instante en que se abrieron</source>
        <translation>Rotator and radio follow the Moon while the pass listing or the visibility window is open; this window&apos;s time and figures stay at the instant they were opened</translation>
    </message>
    <message>
        <source>Config.txt: la banda «%1» no está en la lista; queda %2 MHz</source>
        <translation>Config.txt: the band «%1» is not in the list; %2 MHz is kept</translation>
    </message>
    <message>
        <source>Otra copia de Orvane pidió esta ventana</source>
        <translation>Another copy of Orvane asked for this window</translation>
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
</TS>
