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
  const TEMPERATURE_STEP = 10; // C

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

  function celsius(x) {
    return `${fixed1(x)} °C`;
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
    const input = element('input', {
      type: 'number',
      id,
      name: info.name,
      step: String(info.step),
      inputmode: 'decimal',
      'aria-describedby': `${id}-limits`,
    });
    if (!info.unbounded) {
      input.max = String(info.max);
    }
    entry.append(input, element('span', { class: 'unit' }, info.unit));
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

    const field = { info, input, slider };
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
    fields.push(field);
    return field;
  }

  // The slider follows the number typed, as far as it reaches.
  function follow(field) {
    const value = Number(field.input.value);
    if (field.input.value !== '' && Number.isFinite(value)) {
      field.slider.value = String(value);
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
      ['start', 'From', limits.cct.start],
      ['finish', 'To', limits.cct.finish],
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
      });
    }
  }

  // The values of the address, else the first steel, else the defaults.
  function fillFields() {
    const given = new URLSearchParams(window.location.search);
    const named = fields.some((field) => given.has(field.info.name));
    for (const field of fields) {
      const name = field.info.name;
      if (named) {
        field.input.value = given.has(name) ? given.get(name) : field.info.initial;
      } else {
        field.input.value = name in FIRST_STEEL ? FIRST_STEEL[name] : field.info.initial;
      }
      follow(field);
    }
  }

  // The query of the values as typed, for one diagram or (without `panel`)
  // for the address; a content of 0, the API's default, is left out.
  function query(panel) {
    const parameters = new URLSearchParams();
    for (const { info, input } of fields) {
      const text = input.value.trim();
      if (text === '' || (info.optional && Number(text) === 0)) {
        continue;
      }
      if (panel === undefined || info.panel === undefined || info.panel === panel) {
        parameters.append(info.name, text);
      }
    }
    return parameters;
  }

  function fileTag(parameters) {
    const parts = [];
    for (const [name, value] of parameters) {
      if (name === 'grain_size') {
        parts.push(`${value}um`);
      } else if (name !== 'start' && name !== 'finish') {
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

  // The status line, and each diagram marked busy while a newer answer is awaited.
  function showStatus() {
    const busy = panels.ttt.pending + panels.cct.pending > 0;
    statusLine.textContent = busy ? 'Computing…' : 'Up to date.';
    for (const panel of Object.values(panels)) {
      panel.figure.setAttribute('aria-busy', String(panel.pending > 0 && panel.drawn < issued));
    }
  }

  function update() {
    const unreadable = fields.filter((field) => field.input.validity.badInput);
    if (unreadable.length > 0) {
      errorLine.textContent = `${unreadable.map((f) => f.info.name).join(', ')}: not a number`;
      errorLine.hidden = false;
      return;
    }
    errorLine.hidden = true;
    const id = ++issued;
    const view = query().toString();
    window.history.replaceState(null, '', `?${view}`);
    viewLink.href = `?${view}`;
    for (const panel of Object.values(panels)) {
      ask(panel, query(panel.name), view, id);
    }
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
      summarise('critical-temperatures', ok ? criticalTemperaturesText(answer.body) : '–');
      summarise('product-criticals', ok ? productCriticalsText(answer.body) : '–');
      summarise('hardness', ok ? hardnessText(answer.body) : '–');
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
    const parts = (body.product_criticals || []).map((c) => {
      const name = names[c.criterion];
      if (c.kind === 'shorter_than_listed') {
        return `${name}: below ${seconds(c.cooling_time_s)}`;
      }
      if (c.kind === 'longer_than_listed') {
        return `${name}: ${seconds(c.cooling_time_s)} and beyond`;
      }
      const t85 = c.t8_5_s === null ? '' : `, t8/5 ${seconds(c.t8_5_s)}`;
      return `${name}: up to ${seconds(c.cooling_time_s)} (${c.cooling_rate_K_per_s.toPrecision(3)} K/s${t85})`;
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
        return `≥ ${celsius(body.Bs_C)} (bainite forms at the top of the search already)`;
      default:
        return 'none (no bainite at any temperature)';
    }
  }

  function noseText(body) {
    return body.nose_C === null
      ? 'none between Ms and Bs'
      : `${celsius(body.nose_C)} at ${seconds(body.nose_time_s)}`;
  }

  function criticalText(body) {
    switch (body.critical_kind) {
      case 'bracketed':
        return seconds(body.critical_time_s);
      case 'longest':
        return `≥ ${seconds(body.critical_time_s)} (no cooling time reaches the first fraction)`;
      case 'unresolved':
        return `unresolved: the steps cannot tell whether the cooling after ${seconds(body.critical_time_s)} reaches the first fraction`;
      default:
        return 'below the shortest cooling time';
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
