import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { deuxEntreprises, type DeuxEntreprises } from "./deux-entreprises.ts";

let d: DeuxEntreprises;
beforeAll(async () => {
  d = await deuxEntreprises();
});
afterAll(async () => {
  await d?.service.stop();
});

const texte = (t: string) => Buffer.from(t, "utf8");

describe("objets", () => {
  it("dépôt brut puis remplacement (upsert), téléchargement avec le type", async () => {
    const stock = d.alice.client.storage.from("ostrel");
    const chemin = `${d.alice.entreprise}/docs/note.txt`;
    const un = await stock.upload(chemin, texte("version 1"), { contentType: "text/plain" });
    expect(un.error).toBeNull();
    expect(un.data).toMatchObject({ path: chemin, fullPath: `ostrel/${chemin}` });
    const doublon = await stock.upload(chemin, texte("version 2"));
    expect((doublon.error as { statusCode?: string } | null)?.statusCode).toBe("409");
    const deux = await stock.upload(chemin, texte("version 2"), { upsert: true, contentType: "text/markdown" });
    expect(deux.error).toBeNull();
    const lu = await stock.download(chemin);
    expect(lu.error).toBeNull();
    expect(await lu.data!.text()).toBe("version 2");
    expect(lu.data!.type).toBe("text/markdown");
  });

  it("dépôt multipart d'un Blob, update, liste avec dossiers", async () => {
    const stock = d.alice.client.storage.from("ostrel");
    const base = `${d.alice.entreprise}/liste`;
    expect((await stock.upload(`${base}/a.png`, new Blob([new Uint8Array([137, 80, 78, 71])], { type: "image/png" }))).error).toBeNull();
    expect((await stock.upload(`${base}/sous/b.txt`, texte("b"))).error).toBeNull();
    expect((await stock.update(`${base}/a.png`, new Blob([new Uint8Array([1, 2, 3])], { type: "image/png" }))).error).toBeNull();
    const octets = new Uint8Array(await (await stock.download(`${base}/a.png`)).data!.arrayBuffer());
    expect([...octets]).toEqual([1, 2, 3]);
    const { data, error } = await stock.list(base);
    expect(error).toBeNull();
    expect(data!.map((e) => [e.name, e.id === null])).toEqual([
      ["a.png", false],
      ["sous", true],
    ]);
    expect(data![0].metadata).toMatchObject({ mimetype: "image/png", size: 3 });
  });

  it("liens signés : simple et par lot, lisibles sans en-têtes, refusés une fois expirés ou altérés", async () => {
    const stock = d.alice.client.storage.from("ostrel");
    const chemin = `${d.alice.entreprise}/signé é.txt`;
    await stock.upload(chemin, texte("contenu signé"));
    const { data, error } = await stock.createSignedUrl(chemin, 3600);
    expect(error).toBeNull();
    const r = await fetch(data!.signedUrl);
    expect([r.status, await r.text()]).toEqual([200, "contenu signé"]);
    const lot = await stock.createSignedUrls([chemin, `${d.alice.entreprise}/absent.txt`], 60);
    expect(lot.data!.map((l) => [l.path, l.error === null])).toEqual([
      [chemin, true],
      [`${d.alice.entreprise}/absent.txt`, false],
    ]);
    expect((await fetch(lot.data![0].signedUrl!)).status).toBe(200);
    const court = await stock.createSignedUrl(chemin, 1);
    await new Promise((attente) => setTimeout(attente, 2100));
    expect((await fetch(court.data!.signedUrl)).status).toBe(400);
    const altere = data!.signedUrl.replace(/token=([^.]+)\.([^.]+)\./, "token=$1.$2x.");
    expect((await fetch(altere)).status).toBe(400);
    const autreChemin = data!.signedUrl.replace("sign/ostrel/", "sign/ostrel/x");
    expect((await fetch(autreChemin)).status).toBe(400);
  });

  it("suppression : renvoie les objets supprimés, le fichier n'est plus lisible", async () => {
    const stock = d.alice.client.storage.from("ostrel");
    const chemin = `${d.alice.entreprise}/jetable.txt`;
    await stock.upload(chemin, texte("x"));
    const { data, error } = await stock.remove([chemin, `${d.alice.entreprise}/jamais.txt`]);
    expect(error).toBeNull();
    expect(data!.map((o) => o.name)).toEqual([chemin]);
    expect((await stock.download(chemin)).error).not.toBeNull();
  });

  it("copie et déplacement dans l'entreprise ; vers une autre entreprise, refusés", async () => {
    const stock = d.alice.client.storage.from("ostrel");
    const a = `${d.alice.entreprise}/posts/1/image.png`;
    await stock.upload(a, texte("image"), { contentType: "image/png" });
    const copie = await stock.copy(a, `${d.alice.entreprise}/posts/2/image.png`);
    expect([copie.error, copie.data]).toEqual([null, { path: `ostrel/${d.alice.entreprise}/posts/2/image.png` }]);
    expect((await stock.move(a, `${d.alice.entreprise}/posts/3/image.png`)).error).toBeNull();
    expect((await stock.download(a)).error).not.toBeNull();
    const deplace = await stock.download(`${d.alice.entreprise}/posts/3/image.png`);
    expect([await deplace.data!.text(), deplace.data!.type]).toEqual(["image", "image/png"]);
    expect((await stock.copy(`${d.alice.entreprise}/posts/2/image.png`, `${d.bob.entreprise}/vol.png`)).error).not.toBeNull();
    expect(
      (await d.bob.client.storage.from("ostrel").copy(`${d.alice.entreprise}/posts/2/image.png`, `${d.bob.entreprise}/vol.png`)).error,
    ).not.toBeNull();
  });

  it("taille limite du seau : 413 avec un message qui dit « exceeded »", async () => {
    const r = await d.alice.client.storage.from("ostrel").upload(`${d.alice.entreprise}/gros.bin`, Buffer.alloc(1024 * 1024 + 1));
    expect((r.error as { status?: number } | null)?.status).toBe(413);
    expect(r.error?.message).toMatch(/exceeded/);
    const objet = await d.service.sql("select 1 from storage.objects where name like '%gros.bin'");
    expect(objet).toEqual([]);
  });

  it("seau inconnu, clé invalide", async () => {
    const inconnu = await d.alice.client.storage.from("absent").upload(`${d.alice.entreprise}/x.txt`, texte("x"));
    expect((inconnu.error as { status?: number } | null)?.status).toBe(404);
    const cle = await d.alice.client.storage.from("ostrel").upload(`${d.alice.entreprise}/../x.txt`, texte("x"));
    expect(cle.error).not.toBeNull();
  });
});

describe("seaux et règles de ligne", () => {
  it("la clé de service gère les seaux ; un utilisateur ne voit que ce que les règles permettent", async () => {
    const admin = d.service.clientService().storage;
    expect((await admin.createBucket("public-essai", { public: true })).error).toBeNull();
    expect((await admin.getBucket("public-essai")).data).toMatchObject({ id: "public-essai", public: true });
    expect((await admin.listBuckets()).data!.map((b) => b.id)).toEqual(["ostrel", "public-essai"]);
    expect((await d.alice.client.storage.createBucket("pirate")).error).not.toBeNull();
    await admin.from("public-essai").upload("logo.txt", texte("public"));
    const { data } = admin.from("public-essai").getPublicUrl("logo.txt");
    expect(await (await fetch(data.publicUrl)).text()).toBe("public");
    expect((await admin.emptyBucket("public-essai")).error).toBeNull();
    expect((await admin.deleteBucket("public-essai")).error).toBeNull();
  });

  it("les objets d'une entreprise n'atteignent jamais l'autre", async () => {
    const chemin = `${d.alice.entreprise}/prive/secret.txt`;
    await d.alice.client.storage.from("ostrel").upload(chemin, texte("secret"));
    const bob = d.bob.client.storage.from("ostrel");
    expect((await bob.download(chemin)).error).not.toBeNull();
    expect((await bob.createSignedUrl(chemin, 60)).error).not.toBeNull();
    expect((await bob.list(`${d.alice.entreprise}/prive`)).data).toEqual([]);
    expect((await bob.remove([chemin])).data).toEqual([]);
    const ecrase = await bob.upload(chemin, texte("écrasé"), { upsert: true });
    expect((ecrase.error as { statusCode?: string } | null)?.statusCode).toBe("403");
    const depot = await bob.upload(`${d.alice.entreprise}/intrus.txt`, texte("x"));
    expect((depot.error as { statusCode?: string } | null)?.statusCode).toBe("403");
    expect(await (await d.alice.client.storage.from("ostrel").download(chemin)).data!.text()).toBe("secret");
  });
});
