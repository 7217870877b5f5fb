// Inviting in the real program, as Pelvarin's admin Camille: an invitation of an address that already
// has an account (Inès, of Atelier Lune) makes no member; it waits for her answer, listed as such, and
// the admin can cancel it.
import { describe, expect, it } from "vitest";
import { By } from "selenium-webdriver";
import { verifierAuxDeuxTailles } from "./outils/miseEnPage";
import { allerA, attendre, champ, dansPelvarin, visible } from "./outils/pelvarin";
import { commeService } from "./outils/service";

const PELVARIN = "e1000000-0000-4000-8000-000000000001";
const INES = "ines@atelier-lune.test";
const vestrio = dansPelvarin();
const d = () => vestrio.driver;
const bouton = (nom: string) => By.xpath(`//button[normalize-space(.)=${JSON.stringify(nom)}]`);

describe("team invitations", () => {
  it("an existing account invited waits for the person's answer and joins nothing, then the invitation is cancelled", async () => {
    await allerA(d(), "Équipe et accès", "Équipe");
    await (await visible(d(), bouton("Inviter par e-mail"), "« Inviter par e-mail »")).click();
    await (await visible(d(), champ("E-mail"), "le champ E-mail")).sendKeys(INES);
    await verifierAuxDeuxTailles(d(), "équipe, invitation à écrire");
    await (await visible(d(), By.xpath(`//*[@role="dialog"]//button[normalize-space(.)="Inviter"]`), "« Inviter »")).click();
    await attendre(
      d(),
      "Invitation enregistrée : la personne rejoint l'équipe en créant son compte avec cet " +
        "e-mail, ou en acceptant l'invitation si elle en a déjà un",
    );
    const ligne = await d().wait(
      async () => (await d().findElements(By.xpath(`//tr[.//*[normalize-space(.)=${JSON.stringify(INES)}]]`)))[0],
      10_000,
      "l'invitation n'est pas listée",
    );
    expect(await ligne.getText()).toMatch(/Invité le .*, attend sa réponse/);
    expect(
      await commeService(`/rest/v1/membres?entreprise_id=eq.${PELVARIN}&user_id=eq.a2000000-0000-4000-8000-000000000001&select=user_id`),
    ).toEqual([]);
    await verifierAuxDeuxTailles(d(), "équipe, invitation en attente");
    await (await ligne.findElement(bouton("Annuler l'invitation"))).click();
    await d().wait(
      async () => (await d().findElements(By.xpath(`//tr[.//*[normalize-space(.)=${JSON.stringify(INES)}]]`))).length === 0,
      10_000,
      "l'invitation reste listée",
    );
    expect(await commeService(`/rest/v1/invitations?entreprise_id=eq.${PELVARIN}&select=id`)).toEqual([]);
  });
});
