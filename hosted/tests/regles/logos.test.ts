// Through the real client: the firm's logos in the bucket, written by its admins only and only as
// pictures, read by every member.
import { describe, expect, it } from "vitest";
import { serviceAvecGraine, ATELIER, PELVARIN, type Appelants } from "../service-graine.ts";

const a = serviceAvecGraine();

const PNG_MINIMAL = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0]);

describe("logos in the bucket", () => {
  it("lets the firm's admins alone store a logo, and only a picture", async () => {
    const cas: [string, keyof Appelants, string, string, boolean][] = [
      ["the admin, a PNG", "camille", `${PELVARIN}/logo-1700000000000.png`, "image/png", true],
      ["the admin, the dark logo as SVG", "camille", `${PELVARIN}/logo-1700000000001-sombre.svg`, "image/svg+xml", true],
      ["the admin, a text file named as a logo", "camille", `${PELVARIN}/logo-1700000000002.txt`, "text/plain", false],
      ["the admin, a picture's name over a text", "camille", `${PELVARIN}/logo-1700000000003.png`, "text/plain", false],
      ["a member with every module", "nora", `${PELVARIN}/logo-1700000000004.png`, "image/png", false],
      ["a member with few rights", "lucas", `${PELVARIN}/logo-1700000000005.png`, "image/png", false],
      ["the admin of another firm", "ines", `${PELVARIN}/logo-1700000000006.png`, "image/png", false],
      ["a user of no firm", "hugo", `${PELVARIN}/logo-1700000000007.png`, "image/png", false],
      ["the admin of another firm, in hers", "ines", `${ATELIER}/logo-1700000000008.webp`, "image/webp", true],
    ];
    for (const [description, qui, chemin, type, permis] of cas) {
      const client = a[qui] as Appelants["camille"];
      const { error } = await client.storage
        .from("ostrel")
        .upload(chemin, new Blob([PNG_MINIMAL], { type }), { contentType: type, upsert: true });
      expect(error === null, description).toBe(permis);
    }
    const [{ n }] = await a.service.sql<{ n: number }>(
      "select count(*)::int as n from storage.objects where bucket_id = 'ostrel' and name like '%/logo-17%'",
    );
    expect(n).toBe(3);
  });

  it("lets every member read the logo, and only admins replace or remove it", async () => {
    const chemin = `${PELVARIN}/logo-1700000000100.png`;
    expect(
      (await a.camille.storage.from("ostrel").upload(chemin, new Blob([PNG_MINIMAL], { type: "image/png" }), { contentType: "image/png" }))
        .error,
    ).toBeNull();
    for (const qui of ["nora", "lucas"] as const) {
      const { data, error } = await a[qui].storage.from("ostrel").download(chemin);
      expect(error, qui).toBeNull();
      expect(new Uint8Array(await data!.arrayBuffer())).toEqual(PNG_MINIMAL);
    }
    expect((await a.ines.storage.from("ostrel").download(chemin)).error, "another firm's admin").not.toBeNull();
    const ecrase = await a.nora.storage
      .from("ostrel")
      .upload(chemin, new Blob(["x"], { type: "image/png" }), { contentType: "image/png", upsert: true });
    expect(ecrase.error, "a member replaces it").not.toBeNull();
    await a.nora.storage.from("ostrel").remove([chemin]);
    expect((await a.camille.storage.from("ostrel").download(chemin)).error, "a member's removal does nothing").toBeNull();
    await a.camille.storage.from("ostrel").remove([chemin]);
    expect((await a.camille.storage.from("ostrel").download(chemin)).error, "the admin removes it").not.toBeNull();
  });
});
