// Elements of the page by their data-* hook.

export const $ = (hook) => document.querySelector(`[data-${hook}]`);
