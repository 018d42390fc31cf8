// The page of `ferrokin serve`. The fields are built from the library's limits
// (/api/limits); every change asks for both diagrams again, a moment after the
// last keystroke, and an answer is drawn only if no newer one has been drawn
// already, so that a slow answer never replaces a newer picture.
'use strict';

(() => {
  const DEBOUNCE_MS = 150;
  // The steel shown when the address names none.
  const FIRST_STEEL = { C: '0.4', Mn: '2', grain_size: '50' };
  // The slider of the grain size, um; the field takes any size the library does.
  const GRAIN_SIZE_SLIDER = { min: 1, max: 300, step: 1 };
  const CONTENT_STEP = 0.01; // wt%
  // The products' rows of the table for diagrams of the bainite alone.
  const NOT_COMPUTED = 'not computed (bainite alone)';
  const TEMPERATURE_STEP = 10; // K, as many C or 18 F

  const fields = []; // every field of the form, in order
  let issued = 0; // number of the latest set of requests
  const panels = {};
  for (const name of ['ttt', 'cct']) {
    const figure = document.getElementById(name);
    panels[name] = {
      name,
      figure,
      plot: figure.querySelector('.plot'),
      error: figure.querySelector('.diagram-error'),
      downloads: figure.querySelectorAll('.downloads a'),
      drawn: 0, // number of the requests whose answer is drawn
      pending: 0,
    };
  }
  const statusLine = document.getElementById('status');
  const unitChoice = document.getElementById('unit');
  // Every product (the API's default) or the bainite alone, for both diagrams.
  const phasesChoice = document.getElementById('phases');
  const errorLine = document.getElementById('error');
  const viewLink = document.getElementById('view-link');

  // As the library writes a temperature with one decimal (the labels of its
  // diagrams): the exact value rounded, ties to even; never "-0.0".
  function fixed1(x) {
    let text = x.toFixed(1);
    if (Math.abs(x) < 1e20) {
      const exact = Math.abs(x).toFixed(100);
      const point = exact.indexOf('.');
      const digit = Number(exact[point + 1]);
      if (/^50*$/.test(exact.slice(point + 2)) && digit % 2 === 0) {
        text = (x < 0 ? '-' : '') + exact.slice(0, point + 2);
      }
    }
    return /^-0\.0$/.test(text) ? '0.0' : text;
  }

  // The temperatures of the page are shown in the unit chosen (C or F); the
  // API and the diagrams take and give degrees Celsius.
  function fahrenheit() {
    return unitChoice.value === 'F';
  }

  function shownTemperature(celsiusValue) {
    return fahrenheit() ? (celsiusValue * 9) / 5 + 32 : celsiusValue;
  }

  function celsiusOf(shown) {
    return fahrenheit() ? ((shown - 32) * 5) / 9 : shown;
  }

  function unitText() {
    return fahrenheit() ? '°F' : '°C';
  }

  function celsius(x) {
    return `${fixed1(shownTemperature(x))} ${unitText()}`;
  }

  // What a field holds as typed: a number (a decimal comma, as many keyboards
  // give it, read as the decimal point: "0,2" is 0.2), a number still being
  // typed ("", "-", ".", "1e-"), or text that is no number.
  function reading(typed) {
    let text = typed.trim();
    if (text.includes(',')) {
      if (text.includes('.') || text.indexOf(',') !== text.lastIndexOf(',')) {
        return { state: 'bad', why: 'one decimal separator, a point or a comma, and no thousands separator' };
      }
      text = text.replace(',', '.');
    }
    if (/^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(text)) {
      return { state: 'number', text, value: Number(text) };
    }
    if (/^[+-]?(\d*\.?\d*|(\d+\.?\d*|\.\d+)e[+-]?)$/i.test(text)) {
      return { state: 'partial' };
    }
    return { state: 'bad', why: 'not a number' };
  }

  function seconds(x) {
    return `${Number(x.toPrecision(3))} s`;
  }

  function decimals(step) {
    const text = String(step);
    return text.includes('.') ? text.length - text.indexOf('.') - 1 : 0;
  }

  function element(tag, attributes, text) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes || {})) {
      node.setAttribute(key, value);
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    return node;
  }

  // One field: a number box and a slider that follow each other.
  function addField(container, info) {
    const id = `field-${info.name}`;
    const box = element('div', { class: 'field' });
    const head = element('div', { class: 'head' });
    const label = element('label', { for: id });
    label.append(element('strong', {}, info.label));
    if (info.longName) {
      label.append(' ', element('span', { class: 'name' }, info.longName));
    }
    head.append(label, element('small', { class: 'limits', id: `${id}-limits` }, info.limits));
    const entry = element('div', { class: 'entry' });
    // A text field, not type="number": a browser's number field drops a
    // decimal comma it does not expect ("0,2" became "02") without a word.
    const input = element('input', {
      type: 'text',
      id,
      name: info.name,
      inputmode: 'decimal',
      autocomplete: 'off',
      spellcheck: 'false',
      'aria-describedby': `${id}-limits`,
    });
    const unit = element('span', { class: 'unit' }, info.unit);
    entry.append(input, unit);
    const slider = element('input', {
      type: 'range',
      min: String(info.sliderMin),
      max: String(info.max),
      step: String(info.step),
      'aria-label': `${info.longName || info.label}, ${info.unit}, slider`,
      'data-for': info.name,
    });
    box.append(head, entry, slider);
    container.append(box);

    const field = { info, input, slider, unit, limits: head.lastChild };
    const places = decimals(info.step);
    slider.addEventListener('input', () => {
      const value = Math.max(Number(slider.value), info.lowest);
      input.value = String(Number(value.toFixed(Math.max(places, decimals(info.lowest)))));
      schedule();
    });
    input.addEventListener('input', () => {
      follow(field);
      schedule();
    });
    // A number left half typed is named once the field is left.
    input.addEventListener('change', schedule);
    fields.push(field);
    return field;
  }

  // The slider follows the number typed, as far as it reaches.
  function follow(field) {
    const read = reading(field.input.value);
    if (read.state === 'number' && Number.isFinite(read.value)) {
      field.slider.value = String(read.value);
    }
  }

  function buildFields(limits) {
    const composition = document.getElementById('composition');
    for (const limit of limits.composition) {
      addField(composition, {
        name: limit.symbol,
        label: limit.symbol,
        longName: limit.name,
        unit: limit.unit,
        step: CONTENT_STEP,
        sliderMin: limit.lower < CONTENT_STEP ? 0 : limit.lower,
        lowest: limit.lower,
        max: limit.upper,
        limits: `${limit.lower} to ${limit.upper}`,
        optional: !limit.needed,
        initial: '0',
      });
    }
    const conditions = document.getElementById('conditions');
    const temperature = limits.temperature_C;
    addField(conditions, {
      name: 'grain_size',
      label: 'Grain size',
      unit: 'µm',
      step: GRAIN_SIZE_SLIDER.step,
      sliderMin: GRAIN_SIZE_SLIDER.min,
      lowest: GRAIN_SIZE_SLIDER.min,
      max: GRAIN_SIZE_SLIDER.max,
      limits: `above ${limits.grain_size.above}`,
      unbounded: true, // the slider's end is not the library's limit
      initial: '',
    });
    for (const [name, label, initial] of [
      ['start', 'From', limits.cct.start_C],
      ['finish', 'To', limits.cct.finish_C],
    ]) {
      addField(conditions, {
        name,
        label,
        unit: '°C',
        step: TEMPERATURE_STEP,
        sliderMin: temperature.lowest,
        lowest: temperature.lowest,
        max: temperature.highest,
        limits: `${temperature.lowest} to ${temperature.highest}`,
        initial: String(initial),
        panel: 'cct',
        temperature: true,
        celsiusLimits: temperature,
      });
    }
    unitChoice.addEventListener('change', () => {
      const before = unitChoice.dataset.shown || 'C';
      for (const field of fields.filter((f) => f.info.temperature)) {
        const read = reading(field.input.value);
        if (read.state === 'number') {
          const c = before === 'F' ? ((read.value - 32) * 5) / 9 : read.value;
          field.input.value = String(Number(shownTemperature(c).toFixed(2)));
        }
      }
      labelTemperatureFields();
      update();
    });
    phasesChoice.addEventListener('change', update);
    buildHardenability(limits);
  }

  // The temperature fields, their limits and sliders in the unit chosen.
  function labelTemperatureFields() {
    unitChoice.dataset.shown = unitChoice.value;
    for (const field of fields.filter((f) => f.info.temperature)) {
      const lowest = shownTemperature(field.info.celsiusLimits.lowest);
      const highest = shownTemperature(field.info.celsiusLimits.highest);
      field.unit.textContent = unitText();
      field.limits.textContent = `${Number(lowest.toFixed(2))} to ${Number(highest.toFixed(2))}`;
      field.slider.min = String(lowest);
      field.slider.max = String(highest);
      field.slider.step = String(fahrenheit() ? 18 : TEMPERATURE_STEP);
      follow(field);
    }
  }

  // The values of the address, else the first steel, else the defaults.
  // The address holds the API's values (C) and the unit shown (unit=F).
  function fillFields() {
    const given = new URLSearchParams(window.location.search);
    unitChoice.value = given.get('unit') === 'F' ? 'F' : 'C';
    phasesChoice.value = given.get('phases') === 'bainite' ? 'bainite' : 'all';
    const named = fields.some((field) => given.has(field.info.name));
    for (const field of fields) {
      const name = field.info.name;
      if (named) {
        field.input.value = given.has(name) ? given.get(name) : field.info.initial;
      } else {
        field.input.value = name in FIRST_STEEL ? FIRST_STEEL[name] : field.info.initial;
      }
      const read = reading(field.input.value);
      if (field.info.temperature && fahrenheit() && read.state === 'number') {
        field.input.value = String(Number(shownTemperature(read.value).toFixed(2)));
      }
    }
    labelTemperatureFields();
    for (const field of fields) {
      follow(field);
    }
  }

  // A field's value for the API: the number read, a temperature in C.
  function apiValue(field, read) {
    if (!field.info.temperature || !fahrenheit()) {
      return read.text;
    }
    return String(celsiusOf(read.value));
  }

  // The bainite alone is asked for by name; every product is the API's default.
  function bainiteAlone() {
    return phasesChoice.value === 'bainite';
  }

  // The query of the values as typed, for one diagram or (without `panel`)
  // for the address; a content of 0 and every product, the API's defaults,
  // are left out.
  function query(panel) {
    const parameters = new URLSearchParams();
    for (const field of fields) {
      const { info, input } = field;
      const read = reading(input.value);
      if (read.state !== 'number' || (info.optional && read.value === 0)) {
        continue;
      }
      if (panel === undefined || info.panel === undefined || info.panel === panel) {
        parameters.append(info.name, apiValue(field, read));
      }
    }
    if (bainiteAlone() && (panel === undefined || panel in panels)) {
      parameters.append('phases', 'bainite');
    }
    if (panel === undefined && fahrenheit()) {
      parameters.append('unit', 'F');
    }
    return parameters;
  }

  function fileTag(parameters) {
    const parts = [];
    for (const [name, value] of parameters) {
      if (name === 'grain_size') {
        parts.push(`${value}um`);
      } else if (name === 'phases') {
        parts.push(`${value}`);
      } else if (name !== 'start' && name !== 'finish' && name !== 'unit') {
        parts.push(`${value}${name}`);
      }
    }
    return parts.join('-').replace(/[^A-Za-z0-9.-]/g, '_');
  }

  let timer = 0;
  function schedule() {
    window.clearTimeout(timer);
    timer = window.setTimeout(update, DEBOUNCE_MS);
  }

  // What the page waits for before it asks again: fields half typed.
  let waiting = [];

  // The status line, and each diagram marked busy while a newer answer is
  // awaited. "Up to date." only when both diagrams show the values typed.
  function showStatus() {
    const busy = panels.ttt.pending + panels.cct.pending > 0;
    const refused = Object.values(panels).some((p) => p.figure.dataset.state === 'refused');
    let text = 'Up to date.';
    if (!errorLine.hidden) {
      text = 'Not computed: a value cannot be read (see the message).';
    } else if (waiting.length > 0) {
      text = `Waiting for ${waiting.join(', ')} to be a number.`;
    } else if (busy) {
      text = 'Computing…';
    } else if (refused) {
      text = 'Not drawn: the values are refused (see the message under each diagram).';
    }
    statusLine.textContent = withHardenability(text);
    for (const panel of Object.values(panels)) {
      panel.figure.setAttribute('aria-busy', String(panel.pending > 0 && panel.drawn < issued));
    }
    showHardenabilityStatus();
  }

  function label(field) {
    return field.info.longName ? `${field.info.label} (${field.info.longName})` : field.info.label;
  }

  function update() {
    const unreadable = [];
    waiting = [];
    for (const field of fields) {
      const read = reading(field.input.value);
      const typed = field.input.value.trim();
      if (read.state === 'bad') {
        unreadable.push(`${label(field)}: '${typed}' is ${read.why}`);
      } else if (read.state !== 'partial' || (typed === '' && field.info.optional)) {
        continue; // a number, or an optional content left empty (0)
      } else if (document.activeElement === field.input) {
        waiting.push(label(field)); // still being typed: no error yet
      } else {
        unreadable.push(`${label(field)}: ${typed === '' ? 'a number is needed' : `'${typed}' is not a number`}`);
      }
    }
    if (unreadable.length > 0) {
      errorLine.textContent = unreadable.join('; ');
      errorLine.hidden = false;
      showStatus();
      return;
    }
    errorLine.hidden = true;
    if (waiting.length > 0) {
      showStatus();
      return;
    }
    const id = ++issued;
    const view = query().toString();
    window.history.replaceState(null, '', `?${view}`);
    viewLink.href = `?${view}`;
    for (const panel of Object.values(panels)) {
      ask(panel, query(panel.name), view, id);
    }
    askHardenability();
  }

  async function ask(panel, parameters, view, id) {
    const asked = new URLSearchParams(parameters);
    asked.append('svg', '1');
    panel.pending += 1;
    showStatus();
    let answer;
    try {
      const response = await fetch(`/api/${panel.name}?${asked}`);
      const body = await response.json();
      answer = response.ok ? { body } : { message: body.error || `HTTP status ${response.status}` };
    } catch (error) {
      answer = { message: `no answer from the server (${error.message})` };
    }
    panel.pending -= 1;
    showStatus();
    if (id <= panel.drawn) {
      return; // a newer answer is drawn already
    }
    panel.drawn = id;
    draw(panel, parameters, view, answer);
    showStatus();
  }

  function picture(text) {
    const document_ = new DOMParser().parseFromString(text, 'image/svg+xml');
    const svg = document_.documentElement;
    if (svg.nodeName !== 'svg' || document_.getElementsByTagName('parsererror').length > 0) {
      throw new Error('the picture cannot be read');
    }
    svg.removeAttribute('width');
    svg.removeAttribute('height');
    return document.importNode(svg, true);
  }

  // `view` is the query of the whole page the answer belongs to.
  function draw(panel, parameters, view, answer) {
    const text = parameters.toString();
    panel.figure.dataset.query = view;
    panel.figure.dataset.drawn = String(panel.drawn);
    if (answer.body) {
      try {
        panel.plot.replaceChildren(picture(answer.body.svg));
      } catch (error) {
        answer = { message: error.message };
      }
    }
    const ok = answer.body !== undefined;
    panel.figure.dataset.state = ok ? 'drawn' : 'refused';
    panel.plot.classList.toggle('stale', !ok);
    panel.error.hidden = ok;
    panel.error.textContent = ok ? '' : answer.message;
    if (ok) {
      panel.plot.setAttribute('aria-label', answer.body.summary);
    }
    const tag = fileTag(parameters);
    for (const link of panel.downloads) {
      const format = link.dataset.format;
      if (ok) {
        link.href = `/api/${panel.name}?${text}&format=${format}`;
        link.download = `${panel.name}-${tag}.${format}`;
        link.removeAttribute('aria-disabled');
      } else {
        link.removeAttribute('href');
        link.setAttribute('aria-disabled', 'true');
      }
    }
    if (panel.name === 'ttt') {
      summarise('ms', ok ? msText(answer.body) : '–');
      summarise('bs', ok ? bsText(answer.body) : '–');
      summarise('nose', ok ? noseText(answer.body) : '–');
    } else {
      summarise('critical', ok ? criticalText(answer.body) : '–');
      // The products' rows name why they are empty for the bainite alone.
      const products = (text) => (ok && parameters.get('phases') === 'bainite' ? NOT_COMPUTED : text);
      summarise('critical-temperatures', products(ok ? criticalTemperaturesText(answer.body) : '–'));
      summarise('product-criticals', products(ok ? productCriticalsText(answer.body) : '–'));
      summarise('hardness', products(ok ? hardnessText(answer.body) : '–'));
    }
  }

  function criticalTemperaturesText(body) {
    return body.Ae3_C === null ? '–' : `${celsius(body.Ae3_C)}, ${celsius(body.Ae1_C)}`;
  }

  // The longest cooling that keeps the ferrite below 1 % or still gives 50 %
  // or 90 % martensite, with its rate and t8/5.
  function productCriticalsText(body) {
    const names = {
      ferrite_1: 'below 1 % ferrite',
      martensite_50: '50 % martensite',
      martensite_90: '90 % martensite',
    };
    const parts = Object.keys(names)
      .filter((criterion) => body[`critical_${criterion}_kind`] !== undefined)
      .map((criterion) => {
        const name = names[criterion];
        const kind = body[`critical_${criterion}_kind`];
        const time = body[`critical_${criterion}_time_s`];
        if (kind === 'shorter_than_listed') {
          return `${name}: below ${seconds(time)}`;
        }
        if (kind === 'longer_than_listed') {
          return `${name}: ${seconds(time)} and beyond`;
        }
        const t85 = body[`critical_${criterion}_t8_5_s`];
        const rate = body[`critical_${criterion}_rate_K_per_s`];
        const t85Text = t85 === null ? '' : `, t8/5 ${seconds(t85)}`;
        return `${name}: up to ${seconds(time)} (${rate.toPrecision(3)} K/s${t85Text})`;
      });
    return parts.length ? parts.join('; ') : '–';
  }

  // Each cooling's hardness as quenched: HV, and HRC where within its scale.
  function hardnessText(body) {
    const columns = body.table.columns;
    const time = columns.indexOf('cooling_time_s');
    const hv = columns.indexOf('HV');
    const hrc = columns.indexOf('HRC');
    if (hv < 0) {
      return '–';
    }
    return body.table.rows
      .map((row) => {
        const value = row[hv] === null ? 'no hardness' : `${Math.round(row[hv])} HV`;
        const rockwell = row[hrc] === null ? '' : ` (${row[hrc].toFixed(1)} HRC)`;
        return `${seconds(row[time])}: ${value}${rockwell}`;
      })
      .join(', ');
  }

  function summarise(id, text) {
    document.getElementById(id).textContent = text;
  }

  function msText(body) {
    return body.Ms_C <= -273 ? 'none' : celsius(body.Ms_C);
  }

  function bsText(body) {
    switch (body.Bs_status) {
      case 'refined':
        return celsius(body.Bs_C);
      case 'above_range':
        return `≥ ${celsius(body.Bs_range_C[1])} (bainite forms at the top of the search already)`;
      default:
        return 'none (no bainite at any temperature)';
    }
  }

  // The nose's time is named by the first fraction, as the table's
  // first time column is: nose_t_0.01_s beside t_0.01_s.
  function noseText(body) {
    const first = body.table.columns.find((c) => /^t_[^_]+_s$/.test(c));
    return body.nose_C === null
      ? 'none between Ms and Bs'
      : `${celsius(body.nose_C)} at ${seconds(body[`nose_${first}`])}`;
  }

  // The mean cooling rate of a linear cooling of the diagram, K/s.
  function rateText(body, time) {
    const timeColumn = body.table.columns.indexOf('cooling_time_s');
    const rate = body.table.columns.indexOf('cooling_rate_K_per_s');
    const row = body.table.rows.find((r) => r[timeColumn] === time);
    if (!row || typeof row[rate] !== 'number') {
      return '';
    }
    const perSecond = fahrenheit() ? (row[rate] * 9) / 5 : row[rate];
    return `${Number(perSecond.toPrecision(3))} ${fahrenheit() ? '°F' : 'K'}/s`;
  }

  function criticalText(body) {
    // A steel beyond the kinetic law's carbon range tells no fraction at
    // all: that is the reason, not the steps of one cooling.
    const status = body.table.columns.indexOf('status');
    if (body.table.rows.some((row) => row[status] === 'kinetics_out_of_range')) {
      return `none: ${body.steel.C} wt% C lies beyond the kinetic law's carbon range (about 0.7 wt%), so no cooling tells a fraction`;
    }
    const time = body.critical_time_s;
    switch (body.critical_kind) {
      case 'bracketed':
        return `${seconds(time)} (mean rate ${rateText(body, time)})`;
      case 'longest':
        return `≥ ${seconds(time)} (no cooling time reaches the first fraction)`;
      case 'unresolved':
        return `unresolved: the steps of the cooling in ${seconds(time)} cannot tell whether it reaches the first fraction`;
      default:
        return 'below the shortest cooling time (every cooling reaches the first fraction)';
    }
  }

  // ---- The end-quench tab: the curve of the steel above and, where a
  // composition range is given, its band (/api/jominy, /api/jominy-band).
  // They are asked only while the tab is shown, and one request of each at a
  // time: values typed meanwhile are asked once the answer is in, so that
  // typing never sets the server computing several bands for one page.

  const jominyPanel = document.getElementById('jominy-panel');
  const jominyStatus = document.getElementById('jominy-status');
  const jominyError = document.getElementById('jominy-error');
  const samplesInput = document.getElementById('jominy-samples');
  const rangeInputs = []; // {symbol, name, min, max}
  let rangeWaiting = []; // range fields half typed

  function hardenabilityView(id, route, columns) {
    const figure = document.getElementById(id);
    return {
      route,
      columns,
      figure,
      plot: figure.querySelector('.plot'),
      error: figure.querySelector('.diagram-error'),
      downloads: figure.querySelectorAll('.downloads a'),
      table: document.getElementById(`${id}-table`),
      wanted: null, // the query to be shown, or null for none
      asked: null, // the query of the request in flight
      drawnKey: null, // the query whose answer is shown
      body: null,
      retry: 0,
    };
  }

  // How a number of the tables is shown: as the page shows its others.
  function shortestNumber(x) {
    return String(x);
  }

  function threeFigures(x) {
    return String(Number(x.toPrecision(3)));
  }

  function percent(x) {
    return fixed1(100 * x);
  }

  function rateAt700(x) {
    return threeFigures(fahrenheit() ? (x * 9) / 5 : x);
  }

  // The curve's columns: the API's name, the heading with its unit, the text.
  function curveColumns() {
    return [
      ['distance_mm', 'Distance (mm)', shortestNumber],
      ['distance_sixteenths', 'Distance (1/16 in)', threeFigures],
      ['HRC', 'Hardness (HRC)', fixed1],
      ['HV', 'Hardness (HV)', fixed1],
      ['ferrite', 'Ferrite (%)', percent],
      ['pearlite', 'Pearlite (%)', percent],
      ['bainite', 'Bainite (%)', percent],
      ['martensite', 'Martensite (%)', percent],
      ['retained_austenite', 'Retained austenite (%)', percent],
      ['t8_5_s', 't8/5 (s)', threeFigures],
      ['rate_700_C_per_s', `Cooling rate at ${celsius(700)} (${fahrenheit() ? '°F' : 'K'}/s)`, rateAt700],
    ];
  }

  // The band's: per distance, a column per curve of the band's table and hardness.
  function bandColumns() {
    return [
      ['distance_mm', 'Distance (mm)', shortestNumber],
      ['band_lowest HRC', 'Band, lowest (HRC)', fixed1],
      ['band_highest HRC', 'Band, highest (HRC)', fixed1],
      ['band_lowest HV', 'Band, lowest (HV)', fixed1],
      ['band_highest HV', 'Band, highest (HV)', fixed1],
      ['lean HRC', 'Lean corner (HRC)', fixed1],
      ['rich HRC', 'Rich corner (HRC)', fixed1],
    ];
  }

  const curveView = hardenabilityView('jominy', 'jominy', curveColumns);
  const bandView = hardenabilityView('jominy-band', 'jominy-band', bandColumns);
  const hardenabilityViews = [curveView, bandView];

  // The rows of a table as {column name: cell}; a band's by distance, its
  // curves' columns named "curve column".
  function tableRows(table, band) {
    const rows = table.rows.map((row) => Object.fromEntries(table.columns.map((c, i) => [c, row[i]])));
    if (!band) {
      return rows;
    }
    const byDistance = new Map();
    for (const row of rows) {
      const key = row.distance_mm;
      if (!byDistance.has(key)) {
        byDistance.set(key, { distance_mm: key });
      }
      const merged = byDistance.get(key);
      for (const column of ['HRC', 'HV']) {
        merged[`${row.curve} ${column}`] = row[column];
      }
    }
    return [...byDistance.values()];
  }

  function showNumbers(view) {
    view.table.replaceChildren();
    if (!view.body) {
      return;
    }
    const columns = view.columns();
    const head = element('tr');
    for (const [, heading] of columns) {
      head.append(element('th', { scope: 'col' }, heading));
    }
    const body = element('tbody');
    for (const row of tableRows(view.body.table, view === bandView)) {
      const tr = element('tr');
      for (const [name, , shown] of columns) {
        const value = row[name];
        tr.append(element('td', { 'data-column': name }, typeof value === 'number' ? shown(value) : '–'));
      }
      body.append(tr);
    }
    const thead = element('thead');
    thead.append(head);
    view.table.append(thead, body);
  }

  // ---- The hardness in HV against the distance, drawn by the page beside
  // the library's plot in HRC: HV holds every point, HRC only 20 to 68.

  const SVG_NS = 'http://www.w3.org/2000/svg';
  const HV_PLOT = { width: 640, height: 260, left: 64, right: 16, top: 14, bottom: 44 };

  function svgElement(tag, attributes, text) {
    const node = document.createElementNS(SVG_NS, tag);
    for (const [key, value] of Object.entries(attributes)) {
      node.setAttribute(key, String(value));
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    return node;
  }

  // Ticks of 1, 2 or 5 times a power of ten, some five over [low, high].
  function ticks(low, high) {
    const span = high - low || Math.abs(high) || 1;
    const raw = span / 5;
    const power = 10 ** Math.floor(Math.log10(raw));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
    const first = Math.floor(low / step) * step;
    const last = Math.ceil(high / step) * step;
    const marks = [];
    for (let i = 0; first + i * step <= last + step / 2; i += 1) {
      marks.push(Number((first + i * step).toPrecision(12)));
    }
    return marks;
  }

  // `lines`: {label, colour, points: [[mm, HV], ...], dots}; `area`: the
  // band's lowest and highest HV per distance, or null.
  function hvPlot(lines, area) {
    const p = HV_PLOT;
    const all = lines.flatMap((l) => l.points).concat(area ? area.flat() : []);
    const xs = ticks(0, Math.max(...all.map((q) => q[0])));
    const ys = ticks(Math.min(...all.map((q) => q[1])), Math.max(...all.map((q) => q[1])));
    const x = (v) => p.left + ((v - xs[0]) / (xs[xs.length - 1] - xs[0])) * (p.width - p.left - p.right);
    const y = (v) => p.height - p.bottom - ((v - ys[0]) / (ys[ys.length - 1] - ys[0])) * (p.height - p.top - p.bottom);
    const svg = svgElement('svg', { viewBox: `0 0 ${p.width} ${p.height}`, class: 'hv-plot' });
    for (const v of xs) {
      svg.append(svgElement('line', { x1: x(v), x2: x(v), y1: p.top, y2: p.height - p.bottom, class: 'grid' }));
      svg.append(svgElement('text', { x: x(v), y: p.height - p.bottom + 16, 'text-anchor': 'middle' }, String(v)));
    }
    for (const v of ys) {
      svg.append(svgElement('line', { x1: p.left, x2: p.width - p.right, y1: y(v), y2: y(v), class: 'grid' }));
      svg.append(svgElement('text', { x: p.left - 6, y: y(v) + 4, 'text-anchor': 'end' }, String(v)));
    }
    svg.append(svgElement('text', { x: (p.left + p.width - p.right) / 2, y: p.height - 6, 'text-anchor': 'middle', class: 'axis-label' },
      'Distance from the quenched end (mm)'));
    svg.append(svgElement('text', { x: 14, y: (p.top + p.height - p.bottom) / 2, 'text-anchor': 'middle', class: 'axis-label',
      transform: `rotate(-90 14 ${(p.top + p.height - p.bottom) / 2})` }, 'Hardness (HV)'));
    if (area) {
      const [lowest, highest] = area;
      const outline = lowest.concat([...highest].reverse()).map(([a, b]) => `${x(a)},${y(b)}`);
      svg.append(svgElement('polygon', { points: outline.join(' '), class: 'band-area' }));
    }
    for (const line of lines) {
      svg.append(svgElement('polyline', {
        points: line.points.map(([a, b]) => `${x(a)},${y(b)}`).join(' '),
        fill: 'none',
        stroke: line.colour,
        'stroke-width': 2,
      }));
      for (const [a, b] of line.dots ? line.points : []) {
        svg.append(svgElement('circle', { cx: x(a), cy: y(b), r: 2.5, fill: line.colour }));
      }
    }
    return svg;
  }

  // The HV plot of a view's answer, with a legend of its lines.
  function showHvPlot(view) {
    const holder = view.figure.querySelector('.hv');
    holder.replaceChildren();
    if (!view.body) {
      return;
    }
    const rows = tableRows(view.body.table, view === bandView);
    const points = (column) => rows.filter((r) => typeof r[column] === 'number').map((r) => [r.distance_mm, r[column]]);
    const lines = view === bandView
      ? [
          { label: 'lean corner', colour: '#1f4fa0', points: points('lean HV') },
          { label: 'rich corner', colour: '#b8322a', points: points('rich HV') },
        ]
      : [{ label: 'the steel', colour: '#1d1d1f', points: points('HV'), dots: true }];
    const area = view === bandView ? [points('band_lowest HV'), points('band_highest HV')] : null;
    if (lines.every((l) => l.points.length === 0)) {
      return;
    }
    holder.append(hvPlot(lines, area));
    const legend = element('p', { class: 'legend' });
    if (area) {
      legend.append(element('span', { class: 'key band-key' }), 'the band: lowest to highest HV over every curve ');
    }
    for (const line of lines) {
      const key = element('span', { class: 'key' });
      key.dataset.colour = line.colour;
      legend.append(key, `${line.label} `);
    }
    holder.append(legend);
    for (const key of legend.querySelectorAll('.key[data-colour]')) {
      key.style.backgroundColor = key.dataset.colour;
    }
    holder.setAttribute('aria-label', `${view === bandView ? 'End-quench band' : 'End-quench curve'} in HV against the distance in mm`);
  }

  // A message of the API with the page's names: "C_min" is "C minimum".
  function rangeNames(message) {
    return message.replace(/\b([A-Z][a-z]?)_(min|max)\b/g, (_, symbol, end) =>
      `${symbol} ${end === 'min' ? 'minimum' : 'maximum'}`);
  }

  function drawHardenability(view, key, answer) {
    view.drawnKey = key;
    view.figure.dataset.query = key;
    view.body = answer.body || null;
    if (answer.body) {
      try {
        view.plot.replaceChildren(picture(answer.body.svg));
      } catch (error) {
        answer = { message: error.message };
        view.body = null;
      }
    }
    const ok = view.body !== null;
    view.figure.dataset.state = ok ? 'drawn' : 'refused';
    view.plot.classList.toggle('stale', !ok);
    view.error.hidden = ok;
    view.error.textContent = ok ? '' : rangeNames(answer.message);
    if (ok) {
      view.plot.setAttribute('aria-label', answer.body.summary);
    }
    showNumbers(view);
    showHvPlot(view);
    const tag = fileTag(new URLSearchParams(key));
    for (const link of view.downloads) {
      const format = link.dataset.format;
      if (ok) {
        link.href = `/api/${view.route}?${key}&format=${format}`;
        link.download = `${view.route}-${tag}.${format}`;
        link.removeAttribute('aria-disabled');
      } else {
        link.removeAttribute('href');
        link.setAttribute('aria-disabled', 'true');
      }
    }
  }

  async function sendHardenability(view) {
    const key = view.wanted;
    view.asked = key;
    showStatus();
    let answer;
    try {
      const response = await fetch(`/api/${view.route}?${key}&svg=1`);
      const body = await response.json();
      answer = response.ok ? { body } : { message: body.error || `HTTP status ${response.status}` };
      if (response.status === 503) {
        answer.retryAfter = Number(response.headers.get('Retry-After')) || 5;
      }
    } catch (error) {
      answer = { message: `no answer from the server (${error.message})` };
    }
    view.asked = null;
    if (view.wanted !== null && view.wanted !== key) {
      sendHardenability(view); // newer values came meanwhile
      return;
    }
    if (view.wanted === key) {
      drawHardenability(view, key, answer);
      if (answer.retryAfter) {
        // The server is busy with other large requests: asked again then.
        window.clearTimeout(view.retry);
        view.retry = window.setTimeout(() => {
          if (view.wanted === key && view.asked === null) {
            sendHardenability(view);
          }
        }, answer.retryAfter * 1000);
      }
    }
    showStatus();
  }

  // Shows `parameters` in `view` (null: nothing), asking for them if needed.
  function want(view, parameters) {
    const key = parameters === null ? null : parameters.toString();
    view.wanted = key;
    if (key === null || view.asked !== null) {
      return;
    }
    if (key === view.drawnKey && view.figure.dataset.state === 'drawn') {
      showNumbers(view); // the unit may have changed
      return;
    }
    sendHardenability(view);
  }

  // The curve's query: the steel and the austenitising temperature, which is
  // sent whenever it is a number (a 0 too, which the API refuses by name).
  function jominyQuery() {
    const parameters = query('jominy');
    const field = fields.find((f) => f.info.name === 'austenitise_C');
    const read = reading(field.input.value);
    if (read.state === 'number' && !parameters.has('austenitise_C')) {
      parameters.append('austenitise_C', apiValue(field, read));
    }
    return parameters;
  }

  // The band's query from the range and the steel, or null without a range;
  // faults in `unreadable`.
  function bandQuery(unreadable) {
    rangeWaiting = [];
    const parameters = new URLSearchParams();
    let ranged = false;
    const steel = jominyQuery();
    for (const range of rangeInputs) {
      const given = [];
      for (const [end, input] of [['min', range.min], ['max', range.max]]) {
        const typed = input.value.trim();
        if (typed === '') {
          continue;
        }
        ranged = true;
        const read = reading(typed);
        const name = `${range.symbol} (${range.name}) ${end === 'min' ? 'minimum' : 'maximum'}`;
        if (read.state === 'number') {
          given.push([`${range.symbol}_${end}`, read.text]);
        } else if (read.state === 'partial' && document.activeElement === input) {
          rangeWaiting.push(name);
        } else {
          unreadable.push(`${name}: '${typed}' is ${read.state === 'bad' ? read.why : 'not a number'}`);
        }
      }
      if (given.length > 0) {
        for (const [name, value] of given) {
          parameters.append(name, value);
        }
      } else if (steel.has(range.symbol)) {
        parameters.append(range.symbol, steel.get(range.symbol));
      }
    }
    for (const name of ['grain_size', 'austenitise_C']) {
      if (steel.has(name)) {
        parameters.append(name, steel.get(name));
      }
    }
    const samples = samplesInput.value.trim();
    if (samples !== '') {
      parameters.append('samples', samples);
    }
    return ranged ? parameters : null;
  }

  // The address and the link hold the tab shown and the range as typed too.
  function showAddress() {
    const address = query();
    if (!jominyPanel.hidden) {
      address.append('tab', 'jominy');
    }
    for (const range of rangeInputs) {
      for (const end of ['min', 'max']) {
        const typed = range[end].value.trim();
        if (typed !== '') {
          address.append(`${range.symbol}_${end}`, typed);
        }
      }
    }
    if (samplesInput.value.trim() !== '') {
      address.append('samples', samplesInput.value.trim());
    }
    const text = address.toString();
    window.history.replaceState(null, '', `?${text}`);
    viewLink.href = `?${text}`;
  }

  function askHardenability() {
    // An empty temperature is the default, and its slider shows it.
    const austenitise = fields.find((f) => f.info.name === 'austenitise_C');
    const shownDefault = String(Number(shownTemperature(austenitise.info.defaultCelsius).toFixed(2)));
    austenitise.input.placeholder = shownDefault;
    if (austenitise.input.value.trim() === '') {
      austenitise.slider.value = shownDefault;
    }
    if (!errorLine.hidden || waiting.length > 0) {
      showStatus();
      return;
    }
    showAddress();
    if (jominyPanel.hidden) {
      showStatus();
      return;
    }
    const unreadable = [];
    const band = bandQuery(unreadable);
    jominyError.hidden = unreadable.length === 0;
    jominyError.textContent = unreadable.join('; ');
    want(curveView, jominyQuery());
    if (unreadable.length === 0 && rangeWaiting.length === 0) {
      want(bandView, band);
      bandView.figure.hidden = band === null;
    }
    showStatus();
  }

  // The tab's status line, in the words of the page's: never "Up to date."
  // while a message stands or an answer is awaited.
  function hardenabilityText() {
    const views = hardenabilityViews.filter((v) => v.wanted !== null);
    if (!errorLine.hidden) {
      return 'Not computed: a value cannot be read (see the message).';
    }
    const half = waiting.concat(rangeWaiting);
    if (half.length > 0) {
      return `Waiting for ${half.join(', ')} to be a number.`;
    }
    if (!jominyError.hidden) {
      return 'Not computed: a range cannot be read (see the message).';
    }
    if (views.some((v) => v.asked !== null || v.drawnKey !== v.wanted)) {
      return 'Computing…';
    }
    if (views.some((v) => v.figure.dataset.state === 'refused')) {
      return 'Not drawn: the values are refused (see the message under the curve or the band).';
    }
    return 'Up to date.';
  }

  function showHardenabilityStatus() {
    if (!jominyPanel.hidden) {
      jominyStatus.textContent = hardenabilityText();
    }
    for (const view of hardenabilityViews) {
      view.figure.setAttribute('aria-busy', String(view.asked !== null));
    }
  }

  // The page's status line while the tab is shown speaks for it too.
  function withHardenability(text) {
    if (jominyPanel.hidden || text !== 'Up to date.') {
      return text;
    }
    const own = hardenabilityText();
    return own === 'Up to date.' ? text : own;
  }

  function buildHardenability(limits) {
    const jominy = limits.jominy;
    const temperature = {
      lowest: jominy.lowest_austenitise_C,
      highest: jominy.highest_austenitise_C,
    };
    addField(document.getElementById('jominy-fields'), {
      name: 'austenitise_C',
      label: 'Austenitised at',
      unit: '°C',
      step: TEMPERATURE_STEP,
      sliderMin: temperature.lowest,
      lowest: temperature.lowest,
      max: temperature.highest,
      limits: `${temperature.lowest} to ${temperature.highest}`,
      optional: true, // empty: the default
      initial: '',
      panel: 'jominy',
      temperature: true,
      celsiusLimits: temperature,
      defaultCelsius: jominy.austenitise_C,
    });
    const body = document.getElementById('jominy-range');
    let timer_ = 0;
    const later = () => {
      window.clearTimeout(timer_);
      timer_ = window.setTimeout(askHardenability, DEBOUNCE_MS);
    };
    for (const limit of limits.composition) {
      const row = element('tr');
      row.append(element('th', { scope: 'row' }, `${limit.symbol} (${limit.name})`));
      const range = { symbol: limit.symbol, name: limit.name };
      for (const end of ['min', 'max']) {
        const input = element('input', {
          type: 'text',
          id: `range-${limit.symbol}-${end}`,
          inputmode: 'decimal',
          autocomplete: 'off',
          spellcheck: 'false',
          'aria-label': `${limit.name}, ${end === 'min' ? 'minimum' : 'maximum'}, wt% (${limit.lower} to ${limit.upper})`,
        });
        input.addEventListener('input', later);
        input.addEventListener('change', later);
        range[end] = input;
        const cell = element('td');
        cell.append(input);
        row.append(cell);
      }
      rangeInputs.push(range);
      body.append(row);
    }
    const given = new URLSearchParams(window.location.search);
    for (const range of rangeInputs) {
      for (const end of ['min', 'max']) {
        range[end].value = given.get(`${range.symbol}_${end}`) || '';
      }
    }
    samplesInput.value = given.get('samples') || '';
    samplesInput.placeholder = String(jominy.samples);
    samplesInput.addEventListener('input', later);
    document.getElementById('jominy-samples-limits').textContent = `0 to ${jominy.max_samples} (default ${jominy.samples})`;
    buildTabs(given.get('tab') === 'jominy');
  }

  // The tabs: a click or the arrow keys show one panel and hide the other;
  // the end-quench tab first where the address names it.
  function buildTabs(endQuenchFirst) {
    const diagrams = document.querySelector('.diagrams');
    diagrams.id = 'diagrams-panel';
    diagrams.setAttribute('role', 'tabpanel');
    diagrams.setAttribute('aria-labelledby', 'tab-diagrams');
    const tabs = [...document.querySelectorAll('.tabs [role="tab"]')];
    const show = (chosen) => {
      for (const tab of tabs) {
        const on = tab === chosen;
        tab.setAttribute('aria-selected', String(on));
        tab.tabIndex = on ? 0 : -1;
        document.getElementById(tab.getAttribute('aria-controls')).hidden = !on;
      }
    };
    const select = (chosen) => {
      show(chosen);
      askHardenability();
    };
    if (endQuenchFirst) {
      show(document.getElementById('tab-jominy')); // asked once the fields are filled
    }
    for (const tab of tabs) {
      tab.addEventListener('click', () => select(tab));
      tab.addEventListener('keydown', (event) => {
        const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
        if (step) {
          const next = tabs[(tabs.indexOf(tab) + step + tabs.length) % tabs.length];
          next.focus();
          select(next);
          event.preventDefault();
        }
      });
    }
  }

  async function start() {
    try {
      const response = await fetch('/api/limits');
      buildFields(await response.json());
    } catch (error) {
      statusLine.textContent = `The limits cannot be loaded: ${error.message}`;
      return;
    }
    fillFields();
    update();
  }

  start();
})();
