// The connections page in the real program, as Pelvarin's admin: the catalogue with the seed's bank
// connected, a search without accents, a mailbox kind's dialog, the connected bank's dialog and the
// typed-key form of a payment service, the shop's key section and the Meta app, each looked at in
// both window sizes.
import { describe, expect, it } from "vitest";
import { By } from "selenium-webdriver";
import { boutonDuPied, boutonsDuPied, carte, dialogue, fermer, nomsDesCartes } from "./outils/connexions";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { allerA, attendre, champ, dansPelvarin } from "./outils/pelvarin";

const vestrio = dansPelvarin();

describe("la page Connexions", () => {
  it("liste les services, cherche sans accents et ouvre les fiches d'une boîte mail, de la banque et de Stripe", async () => {
    const d = vestrio.driver;
    await allerA(d, "Connexions");
    const qonto = await carte(d, "Qonto (banque)");
    await d.wait(async () => (await qonto.getText()).includes("Branché"), 10_000, "la banque de la graine n'est pas marquée branchée");
    expect(await nomsDesCartes(d)).not.toContain("App brenmoor.");
    await attendre(d, "Mes connexions · 1");
    await verifierAuxDeuxTailles(d, "connexions-page");

    const recherche = await d.findElement(By.css('input[aria-label="Rechercher une connexion"]'));
    await recherche.sendKeys("evenements");
    await d.wait(
      async () => JSON.stringify(await nomsDesCartes(d)) === JSON.stringify(["Google Agenda"]),
      5_000,
      "la recherche ne trouve pas Google Agenda seul",
    );
    await (await d.findElement(By.css('button[aria-label="Effacer"]'))).click();
    await d.wait(async () => (await nomsDesCartes(d)).length === 13, 5_000, "« Effacer » ne remet pas toutes les connexions");

    await (await carte(d, "Gmail")).click();
    const gmail = await dialogue(d, "Gmail");
    expect(await gmail.getText()).toContain("Pas branché");
    expect(await boutonsDuPied(gmail)).toEqual(["Fermer", "Ajouter cette boîte"]);
    await verifierAuxDeuxTailles(d, "connexions-fiche-gmail");
    await fermer(d, gmail);

    await (await carte(d, "Qonto (banque)")).click();
    const banque = await dialogue(d, "Qonto (banque)");
    expect(await banque.getText()).toContain("Pelvarin SAS");
    expect(await boutonsDuPied(banque)).toEqual(["Débrancher", "Fermer", "Synchroniser maintenant"]);
    await verifierAuxDeuxTailles(d, "connexions-fiche-qonto");
    await fermer(d, banque);

    await (await carte(d, "Stripe")).click();
    const stripe = await dialogue(d, "Stripe");
    await attendre(d, "Créer une clé Stripe en lecture seule (2 minutes)");
    const connecter = await boutonDuPied(stripe, "Connecter");
    expect(await connecter.isEnabled()).toBe(false);
    const cle = await d.findElement(champ("Clé limitée Stripe"));
    expect(await cle.getAttribute("type")).toBe("password");
    await cle.sendKeys("rk_live_essai");
    await d.wait(async () => connecter.isEnabled(), 5_000, "« Connecter » reste grisé avec une clé");
    await verifierAuxDeuxTailles(d, "connexions-fiche-stripe");
    await fermer(d, stripe);

    // The wide dialogs: the shop with its key section, and the firm's own Meta app.
    await (await carte(d, "Boutique Shopify")).click();
    const boutique = await dialogue(d, "Boutique Shopify");
    await (await d.findElement(champ("Lien de ta boutique"))).sendKeys("pelvarin.fr");
    await (await boutique.findElement(By.css('input[type="checkbox"]'))).click();
    await attendre(d, "Créer la clé Shopify");
    expect(await (await d.findElement(champ("Jeton de l'API Admin"))).getAttribute("type")).toBe("password");
    await verifierAuxDeuxTailles(d, "connexions-fiche-shopify-cle");
    await fermer(d, boutique);

    await (await carte(d, "Instagram & Facebook")).click();
    const meta = await dialogue(d, "Instagram & Facebook");
    await d.wait(async () => !(await meta.getText()).includes("Vérification…"), 10_000, "l'état de l'app Meta ne vient pas");
    await verifierAuxDeuxTailles(d, "connexions-fiche-meta");
    await fermer(d, meta);
  });
});
