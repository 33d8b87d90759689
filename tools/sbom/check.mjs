// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a bill of materials against CycloneDX's published JSON schema (the strict one, which
// also refuses fields the format does not define), with the format's own validator, and that
// each file named after it is listed as where one of its components is.
// Usage: node check.mjs BOM.json [FILE...]
import { readFileSync } from "node:fs";
import { Spec, Validation } from "@cyclonedx/cyclonedx-library";

const [file, ...expected] = process.argv.slice(2);
const text = readFileSync(file, "utf8");
const bom = JSON.parse(text);
const version = Object.values(Spec.Version).find((v) => v === bom.specVersion);
if (!version) {
  console.log(`FAIL: ${file}: CycloneDX ${bom.specVersion} is not a version the validator knows`);
  process.exit(1);
}
const errors = await new Validation.JsonStrictValidator(version).validate(text);
if (errors !== null) {
  console.log(`FAIL: ${file} is not valid CycloneDX ${version}:`);
  console.log(JSON.stringify(errors, null, 2));
  process.exit(1);
}

const locations = new Set();
const collect = (components) => {
  for (const component of components ?? []) {
    for (const occurrence of component.evidence?.occurrences ?? []) {
      locations.add(occurrence.location);
    }
    collect(component.components);
  }
};
collect(bom.components);
const missing = expected.filter((name) => !locations.has(name));
if (missing.length > 0) {
  console.log(`FAIL: ${file} does not say which component these files are of: ${missing.join(", ")}`);
  process.exit(1);
}
console.log(`${file}: valid CycloneDX ${version}, ${bom.components.length} components` +
  (expected.length > 0 ? `, every one of the ${expected.length} files named` : ""));
